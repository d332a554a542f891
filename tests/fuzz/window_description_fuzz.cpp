// The window-description parser. Any text gives a tree of objects or the
// description error with its line; nothing else may escape, and the parser
// must end on every text.

#include "fuzzsupport.h"
#include "platform/vcl/description.h"
#include "platform/vcl/sysutils.h"

#include <algorithm>
#include <string>

namespace {

void CheckLines(const DescObject& object, int lines) {
    FUZZ_CHECK(object.line >= 1 && object.line <= lines);
    for (const DescObject& child : object.children)
        CheckLines(child, lines);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    String text(reinterpret_cast<const char*>(data), size);
    int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    try {
        DescObject root = ParseDescription(text);
        CheckLines(root, lines);
    } catch (const EDescriptionError& error) {
        FUZZ_CHECK(std::string(error.what()).find("line") != std::string::npos);
    }
    return 0;
}
