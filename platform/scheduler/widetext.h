#pragma once
// Conversions between the UTF-16 texts of the scheduler's interfaces and the
// UTF-8 of the rest of the system.

#include "platform/scheduler/comtypes.h"

#include <string>

// A lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(LPCWSTR text);
// Each malformed UTF-8 sequence (a stray byte, a cut or overlong sequence,
// an encoded surrogate) becomes U+FFFD.
std::u16string Utf8ToUtf16(const std::string& text);
