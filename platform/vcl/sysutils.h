// Strings, exceptions and conversions of the widget framework.
#pragma once

#include <stdexcept>
#include <string>

using String = std::string; // UTF-8, the port's ANSI code page
using AnsiString = std::string;
using WideString = std::wstring;
using Word = unsigned short;

// Root of the framework's exception family: the entry function and the
// application's standard display catch exactly these.
class Exception : public std::runtime_error {
  public:
    explicit Exception(const String& message) : std::runtime_error(message) {}
    String Message() const { return what(); }
};

class EConvertError : public Exception {
    using Exception::Exception;
};
class EInvalidOperation : public Exception {
    using Exception::Exception;
};
class EInvalidGraphic : public Exception {
    using Exception::Exception;
};
class EFOpenError : public Exception {
    using Exception::Exception;
};
class EStringListError : public Exception {
    using Exception::Exception;
};
class EInOutError : public Exception {
    using Exception::Exception;
};
class EDescriptionError : public Exception {
    using Exception::Exception;
};

// An optional sign followed by decimal digits and nothing else, within
// the 32-bit range; anything else raises EConvertError.
int StrToInt(const String& text);
int StrToIntDef(const String& text, int fallback);
String IntToStr(long long value);
// Leading and trailing blanks and control characters removed.
String Trim(const String& text);
String TrimLeft(const String& text);
String TrimRight(const String& text);
String LowerCase(const String& text);
String UpperCase(const String& text);
WideString Utf8ToWide(const String& text);
String WideToUtf8(const WideString& text);
