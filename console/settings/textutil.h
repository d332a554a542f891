#pragma once
// Small text helpers over zero-terminated byte strings, shared by the file
// readers and the windows. None allocates; every output goes into a caller
// buffer, cut at its capacity (1024 bytes unless the caller says otherwise).

#include <cstddef>

constexpr std::size_t kTextBufferSize = 1024;

// Copies the n-th field (1-based) of text, fields separated by separator, into
// out. Returns 1 when the text has fewer than n fields, else 0. An empty text
// yields an empty field for every n; n of 0 or less yields an empty field.
int GetField(
    int n, const char* text, char separator, char* out, std::size_t outSize = kTextBufferSize);

// Copies text without its leading and trailing blanks (only the space counts).
void TrimSpaces(const char* text, char* out, std::size_t outSize = kTextBufferSize);

// Lower-cases "A" to "Z" in place and returns text.
char* ToLowerInPlace(char* text);

// The file URL of a path: backslashes become slashes; an absolute path gives
// "file://" followed by the path, anything else "file:///" followed by it.
void PathToFileUrl(const char* path, char* out, std::size_t outSize = kTextBufferSize);

// The display name of a language code ("it", "en", "enus"): 0, or -1 with an
// empty out for any other code.
int LanguageName(const char* code, char* out, std::size_t outSize = kTextBufferSize);

// Copies at most outSize - 1 bytes of the first length bytes of text into out
// and terminates it.
void CopyCut(const char* text, std::size_t length, char* out, std::size_t outSize);
