#pragma once
// Small checks of texts from the command line and from peers.

// Whether text holds a control character (below 0x20, or 0x7f). A carriage
// return or line feed would end a request line or an FTP command early and
// let the text send lines of its own.
bool HasControlCharacter(const char* text);

// The value of a hex digit in either case, or -1.
int HexDigitValue(char c);
