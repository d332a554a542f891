// Inside the layer: Qt keys as the framework's virtual-key codes.
#pragma once

#include <Qt>

#include "platform/vcl/classes.h"

Word VirtualKeyOf(int qtKey);
int QtKeyOf(Word virtualKey);
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers);
