/*
 * Turns a code or a free text into a log body, remembers the message and the line, and hands the
 * line to loghandler. Both are cut to 1024 bytes.
 */
#include "console/settings/kvloghandler.h"

#include "console/settings/logline.h"
#include "console/settings/messagecatalogue.h"
#include "console/settings/textutil.h"

#include <cstring>

kvloghandler::kvloghandler(const char* fileName, const char* secondFileName)
    : loghandler(fileName, secondFileName) {}

const char* kvloghandler::LogMessage(int code, const char* text) {
    std::string body;
    if (text[0] != '\0') {
        body = FreeTextLogBody(text);
        CopyCut(text, std::strlen(text), lastmessage_, sizeof lastmessage_);
    } else {
        // The catalogue text is written straight into lastmessage_, and the coded body is then
        // built from it.
        MessageText(code, lastmessage_);
        body = CodedLogBody(code, lastmessage_);
    }
    CopyCut(body.data(), body.size(), lastline_, sizeof lastline_);
    WriteLogLine(code, lastline_);
    // The pointer stays the same between calls; its text is replaced by the next call.
    return lastmessage_;
}
