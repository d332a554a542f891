// Inside the layer: the order in which Tab visits the controls of a form.
#pragma once

class QRadioButton;
class QWidget;
class TWinControl;

// The widget that Tab (forward) or Shift+Tab gives the focus to after from:
// the controls in the order of the description, each control's own widgets
// before its controls' widgets. A group of radio buttons is one stop, on its
// checked button (on its first when none is checked). nullptr when nothing
// under root can take the focus.
QWidget* NextTabStop(const TWinControl& root, QWidget* from, bool forward);
// The first stop under root.
QWidget* FirstTabStop(const TWinControl& root);
// Up and Left take the button to the one before it in its group, Down and
// Right to the one after, round the group, checking the button reached as a
// click does; Qt would go by position and find nothing above a row.
void FollowGroupArrows(QRadioButton* button);
