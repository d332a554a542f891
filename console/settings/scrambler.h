#pragma once
// The keyed additive byte scrambler of the stored secrets (the password lines
// of "kv.txt" and the job file "scriptdata"). Console and script runner must
// share the key and the bounds, or the runner cannot read what the console
// wrote.

// Text bytes from the lower bound up to, not including, the upper bound come
// back exactly: every printable ASCII byte and every byte of UTF-8 text. No
// scrambled byte lies below the blank, so a scrambled line holds no line end.
constexpr int ScrambleLowerBound = 32;
constexpr int ScrambleUpperBound = 255;

// Each writes min(n, strlen(text)) transformed bytes and a terminating zero
// into out (which holds that many plus one) and returns 0. The key must not be
// empty; its bytes must not exceed ScrambleUpperBound - ScrambleLowerBound.
int Scramble(const char* key, const char* text, char* out, int n);
int Unscramble(const char* key, const char* text, char* out, int n);
