#pragma once
// Bytes set into a widget that cannot hold them (not UTF-8), and the text the
// widget shows for them: while it shows that text, its text is those bytes.
// Every control that holds stored text keeps them so, and gives them back.

#include "platform/vcl/sysutils.h"

class KeptBytes {
  public:
    // Remembers the bytes when the widget cannot hold them, else forgets.
    void Set(const String& bytes);
    void Forget() { Set(String()); }
    // The bytes a widget's text stands for: the kept ones while it shows them.
    String Of(const String& shown) const;

  private:
    bool kept = false;
    String bytes;
    String shown;
};
