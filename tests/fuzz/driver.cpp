// Runs a harness over files and folders of inputs without libFuzzer, so that
// the ordinary build and test run replay every corpus and regression input.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

// Replays a harness over input files without libFuzzer. main calls the optional initializer, then
// gathers files from each argument, descending into folders in sorted order and skipping names
// that begin with a dot. It reads each file whole and passes its bytes to the harness. A broken
// property aborts inside the harness, so finishing means every input passed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Declared weak, so its address is null when no harness defines it.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

void Collect(const std::string& path, std::vector<std::string>& files) {
    struct stat info {};
    // A path that cannot be read is reported and skipped; the run fails only when nothing at all
    // was collected.
    if (stat(path.c_str(), &info) != 0) {
        std::fprintf(stderr, "no such input: %s\n", path.c_str());
        return;
    }
    if (!S_ISDIR(info.st_mode)) {
        files.push_back(path);
        return;
    }
    std::vector<std::string> names;
    if (DIR* dir = opendir(path.c_str())) {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.')
                names.push_back(path + "/" + entry->d_name);
        closedir(dir);
    }
    // readdir gives no fixed order, so sorting keeps the replay order the same on every run.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        Collect(name, files);
}

} // namespace

int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i)
        Collect(argv[i], files);
    if (files.empty()) {
        std::fprintf(stderr, "no inputs given\n");
        return 1;
    }
    for (const std::string& name : files) {
        std::ifstream in(name, std::ios::binary);
        // The extra parentheses keep this a variable rather than a function declaration.
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
        std::fprintf(stderr, "%s (%zu bytes)\n", name.c_str(), bytes.size());
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    // Reached only when no input aborted the process.
    std::printf("%zu inputs passed\n", files.size());
    return 0;
}
