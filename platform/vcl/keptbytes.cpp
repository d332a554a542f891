#include "platform/vcl/keptbytes.h"

#include "platform/vcl/qtbridge.h"

void KeptBytes::Set(const String& value) {
    kept = !SurvivesWidgets(value);
    bytes = kept ? value : String();
    shown = kept ? S(Q(value)) : String();
}

String KeptBytes::Of(const String& text) const {
    return kept && text == shown ? bytes : text;
}
