/*
 * Translates between Qt key codes and the framework's virtual-key codes through one table of
 * pairs, with a numeric fallback for keys outside it, and folds Qt's modifier flags into a shift
 * state.
 */
#include "platform/vcl/keys.h"

namespace {

struct KeyPair {
    int qt;
    Word vk;
};

// Both directions search this table front to back. Two Qt keys share VK_TAB and two share
// VK_RETURN, so QtKeyOf gives the first one listed: Key_Tab and Key_Return.
const KeyPair kKeys[] = {{Qt::Key_Backspace, VK_BACK},
                         {Qt::Key_Tab, VK_TAB},
                         {Qt::Key_Backtab, VK_TAB}, // Shift+Tab
                         {Qt::Key_Return, VK_RETURN},
                         {Qt::Key_Enter, VK_RETURN},
                         {Qt::Key_Escape, VK_ESCAPE},
                         {Qt::Key_Space, VK_SPACE},
                         {Qt::Key_Left, VK_LEFT},
                         {Qt::Key_Up, VK_UP},
                         {Qt::Key_Right, VK_RIGHT},
                         {Qt::Key_Down, VK_DOWN},
                         {Qt::Key_Insert, VK_INSERT},
                         {Qt::Key_Delete, VK_DELETE},
                         {Qt::Key_F1, VK_F1}};

} // namespace

Word VirtualKeyOf(int qtKey) {
    for (const KeyPair& k : kKeys)
        if (k.qt == qtKey)
            return k.vk;
    // Qt's codes for digits and upper-case letters equal their ASCII values, as the virtual-key
    // codes do, so these keys pass through unchanged.
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return static_cast<Word>(qtKey);
    // Any other key keeps only its low 16 bits so that it fits a Word.
    return static_cast<Word>(qtKey & 0xFFFF);
}

int QtKeyOf(Word virtualKey) {
    for (const KeyPair& k : kKeys)
        if (k.vk == virtualKey)
            return k.qt;
    // A code not in the table is returned as it is, which for digits and letters is also the Qt
    // key.
    return virtualKey;
}

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers) {
    TShiftState s = 0;
    if (modifiers & Qt::ShiftModifier)
        s |= ssShift;
    if (modifiers & Qt::AltModifier)
        s |= ssAlt;
    if (modifiers & Qt::ControlModifier)
        s |= ssCtrl;
    return s;
}
