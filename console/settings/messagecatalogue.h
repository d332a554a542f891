#pragma once
// The texts of the system's numeric event and failure codes: agent events and
// errors, the fetcher's and the mail sender's failures, and the service's
// warnings and errors.

struct MessageEntry {
    int code;
    const char* text;
};

// Every code that has a text, in ascending order of code.
extern const MessageEntry MessageCatalogue[];
extern const int MessageCatalogueSize;

// The text of a code, or nullptr when the code has none.
const char* FindMessage(int code);

// Copies the text of code into out (at least 1024 bytes) and returns 0; a code
// without a text gives an empty out and -1.
int MessageText(int code, char* out);
