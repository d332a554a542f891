/*
 * Keeps the bytes set in code, together with the text the widget will show for them after Q and S;
 * Forget clears both.
 */
#include "platform/vcl/keptbytes.h"

#include "platform/vcl/qtbridge.h"

void KeptBytes::Set(const String& value) {
    kept = true;
    bytes = value;
    shown = S(Q(value));
}

void KeptBytes::Forget() {
    kept = false;
    bytes.clear();
    shown.clear();
}
