#pragma once
// The addresses handed to the desktop's opener are followed until their
// openers end: one that fails, however late, is named in an Error dialog.

// Starts following the openers, if it is not already doing so.
void WatchOpeners();
