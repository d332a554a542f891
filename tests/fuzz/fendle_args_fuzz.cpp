// The fetcher's command line: the URL and option words, each argument one
// piece of the input. Whatever the words, parsing ends without fault, and
// usable options never point outside the arguments or the caller's buffers.

#include "fetcher/fetchoptions.h"
#include "fuzzsupport.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

bool InsideSomeArgument(const char* text, const std::vector<char*>& argv) {
    for (char* arg : argv)
        if (arg != nullptr && text >= arg && text <= arg + std::strlen(arg))
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> pieces = SplitInput(data, size, '\0');
    std::vector<std::string> words = {"fendle"};
    words.insert(words.end(), pieces.begin(), pieces.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    std::vector<char> host(kOptionBufferSize, '\x7f'), path(kOptionBufferSize, '\x7f');
    FetchOptions options;
    options.host = host.data();
    options.path = path.data();
    int argc = static_cast<int>(words.size());
    int result = ParseArguments(argc, argv.data(), options);
    FUZZ_CHECK(result >= 0 && result <= argc);
    if (result != 0)
        return 0;
    FUZZ_CHECK(std::memchr(host.data(), '\0', host.size()) != nullptr);
    FUZZ_CHECK(std::memchr(path.data(), '\0', path.size()) != nullptr);
    FUZZ_CHECK(options.protocol == kHttp || options.protocol == kFtp);
    FUZZ_CHECK(options.proxyPort >= 0 && options.proxyPort <= 65535);
    FUZZ_CHECK(options.localName != nullptr && InsideSomeArgument(options.localName, argv));
    FUZZ_CHECK(InsideSomeArgument(options.fileNamePart, argv));
    FUZZ_CHECK((options.user == nullptr) == (options.password == nullptr));
    return 0;
}
