// The screen the forms show on.
#pragma once

class TScreen {
  public:
    int Width() const;
    int Height() const;
    // The work area: the screen without the desktop's panels and task bars.
    int WorkAreaLeft() const;
    int WorkAreaTop() const;
    int WorkAreaWidth() const;
    int WorkAreaHeight() const;
};

extern TScreen* const Screen;
