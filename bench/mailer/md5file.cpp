// Md5Buffer over a whole file mapped into memory; prints the digest as
// "openssl dgst -md5" would, for a like-for-like timing.
#include "mailer/md5.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    int fd = ::open(argv[1], O_RDONLY);
    struct stat info;
    if (fd < 0 || ::fstat(fd, &info) != 0)
        return 1;
    size_t size = size_t(info.st_size);
    void* data =
        size > 0 ? ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0) : nullptr;
    if (data == MAP_FAILED)
        return 1;
    char hex[kMd5HexSize];
    Md5BufferHex(data, size, hex);
    std::printf("MD5(%s)= %s\n", argv[1], hex);
    return 0;
}
