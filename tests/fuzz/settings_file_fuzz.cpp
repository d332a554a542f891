// The settings file "kv.txt": whatever file the reader accepts, writing what
// it read and reading that again gives the same settings, so a save never
// changes a setting the user did not touch.

#include "console/settings/kvdatahandler.h"
#include "fuzzsupport.h"

#include <string>

namespace {

const char kKey[] = "Ab3dE9gH";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input = FuzzPath("kv.txt");
    const std::string first = FuzzPath("kv-1.txt");
    const std::string second = FuzzPath("kv-2.txt");
    WriteBytes(input, std::string(reinterpret_cast<const char*>(data), size));

    kvdatahandler read;
    if (read.ReadSettingsFile(kKey, input.c_str()) != 0)
        return 0;
    FUZZ_CHECK(read.WriteSettingsFile(kKey, first.c_str()) == 0);
    kvdatahandler again;
    FUZZ_CHECK(again.ReadSettingsFile(kKey, first.c_str()) == 0);
    FUZZ_CHECK(again.WriteSettingsFile(kKey, second.c_str()) == 0);
    FUZZ_CHECK(ReadBytes(first) == ReadBytes(second));
    return 0;
}
