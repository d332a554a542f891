#pragma once
// The bytes last set into a widget in code and the text the widget shows for
// them: while it shows that text, its text is those bytes, also where the
// widget cannot hold them (not UTF-8) or holds other bytes that show alike
// (an entry's). Every control that holds stored text keeps them so.

#include "platform/vcl/sysutils.h"

class KeptBytes {
  public:
    void Set(const String& bytes);
    void Forget();
    // True while the widget shows the text of the bytes set.
    bool Shows(const String& shown) const { return kept && shown == this->shown; }
    // The bytes a widget's text stands for: the kept ones while it shows them.
    String Of(const String& shown) const { return Shows(shown) ? bytes : shown; }

  private:
    bool kept = false;
    String bytes;
    String shown;
};
