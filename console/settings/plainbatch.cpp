#include "console/settings/plainbatch.h"

#include "console/settings/leftovers.h"

#include <sys/stat.h>
#include <unistd.h>

bool RemoveLeftoverBatch(const char* name) {
    struct stat st {};
    // A run never writes through a link: one standing there is no run's.
    if (lstat(name, &st) == 0 && S_ISLNK(st.st_mode))
        return unlink(name) == 0;
    return RemoveUnheldFile(name);
}

void RemoveLeftoverBatchTemporaries(const char* name) {
    RemoveLeftoverTemporaries(name);
}
