// The settings file "kv.txt", in memory: whatever file the reader accepts,
// writing what it read and reading that again gives the same settings, so a
// save never changes a setting the user did not touch.

#include "console/settings/kvdatahandler.h"
#include "fuzzsupport.h"

#include <string>

namespace {

const char kKey[] = "Ab3dE9gH";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kvdatahandler read;
    if (read.ReadSettingsText(kKey, std::string(reinterpret_cast<const char*>(data), size)) != 0)
        return 0;
    const std::string first = read.SettingsText(kKey);
    kvdatahandler again;
    FUZZ_CHECK(again.ReadSettingsText(kKey, first) == 0);
    FUZZ_CHECK(again.SettingsText(kKey) == first);
    return 0;
}
