#pragma once
// The console log: lines formatted by code with the message catalogue.

#include "console/settings/loghandler.h"

class kvloghandler : public loghandler {
  public:
    kvloghandler(const char* fileName, const char* secondFileName);

    // A non-empty text logs a free-text line (the code is ignored) and is
    // returned; an empty text logs the code with its catalogue text, which is
    // returned (empty for a code without one).
    const char* LogMessage(int code, const char* text);

  private:
    char lastline_[1024] = {};
    char lastmessage_[1024] = {};
};
