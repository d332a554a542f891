/*
 * Maps numeric event and failure codes to their message texts, with two lookups over that table.
 * FindMessage scans the table from its start and returns the text of the first entry whose code
 * matches. MessageText builds on it, copies the found text into a caller's buffer and reports a
 * missing code with -1 and an empty buffer. The entry count is computed from the array itself, so
 * an added entry needs no other change.
 */
#include "console/settings/messagecatalogue.h"

#include <cstring>

// Codes come in groups of hundreds: 0 to 17, 100 to 115, 200 to 211, 301 to 317, 401 and 402, and
// 501 to 508 without 507. Codes in the gaps, such as 18, 300 or 507, have no text.
const MessageEntry MessageCatalogue[] = {
    {0, "Korvane started"},
    {1, "Parsing parameters"},
    {2, "Parameters parsed"},
    {3, "Loading local patch list"},
    {4, "Installed/Notified patches list loaded"},
    {5, "Downloading product list"},
    {6, "Product list downloaded"},
    {7, "Downloading patch list"},
    {8, "Patch list downloaded"},
    {9, "Downloading patches"},
    {10, "Patches downloaded"},
    {11, "Building report"},
    {12, "Report builded"},
    {13, "Notify user"},
    {14, "User notified"},
    {15, "Storing local patch list"},
    {16, "Installed/Notified patches list stored"},
    {17, "Korvane stopped"},
    {100, "Not enough parameters"},
    {101, "Home directory not found"},
    {102, "Cannot write into home directory"},
    {103, "Proxy address not specified"},
    {104, "Cannot goto patch store"},
    {105, "Cannot download the patch"},
    {106, "Cannot access local patches list"},
    {107, "Cannot initialize XML library"},
    {108, "Local patch list is damaged"},
    {109, "Cannot download patches list"},
    {110, "Cannot download products list"},
    {111, "Cannot rename product list"},
    {112, "Error while parsing server message"},
    {113, "Error while parsing product informations"},
    {114, "Error while parsing patch informations"},
    {115, "Error while downloading one or more patches"},
    {200, "One or more products code are wrong. Update your product list"},
    {201, "An error occurred during connection"},
    {202, "URL is not specified"},
    {203, "URL is too long"},
    {204, "Cannot resolve host"},
    {205, "Cannot resolve proxy server"},
    {206, "Error during protocol parsing"},
    {207, "Unable to contact host"},
    {208, "Wrong port"},
    {209, "Unable to understand HTTP header syntax"},
    {210, "HTTP response not handled"},
    {211, "HTTP response not correct"},
    {301, "Wrong SMTP server response"},
    {302, "Unable to resolve SMTP server address"},
    {303, "Bad SMTP server response"},
    {304, "File create error"},
    {305, "File open error"},
    {306, "Wrong MailSendData version"},
    {307, "Body file name not specified"},
    {308, "Subject not specified"},
    {309, "From not specified"},
    {310, "Rcpt not specified"},
    {311, "Socket support not found"},
    {312, "Unknown switch"},
    {313, "Invalid error code"},
    {314, "No more tokens"},
    {315, "Memory allocation error"},
    {316, "Authentication infos not supplied"},
    {317, "Connection error"},
    {401, "One or more sencodary query fields are missing"},
    {402, "One or more sencodary query fields type are wrong"},
    {501, "One or more query fields are missing"},
    {502, "One or more query fields type are wrong"},
    {503, "Wrong user/password"},
    {504, "The user does not exist"},
    {505, "The user is disabled"},
    {506, "The password is wrong"},
    {508, "Unspecified error"},
};

// Total bytes of the array divided by the bytes of one entry gives 72 for this table.
const int MessageCatalogueSize = sizeof MessageCatalogue / sizeof MessageCatalogue[0];

const char* FindMessage(int code) {
    // A linear scan: it does not depend on the ascending order, and for a code listed twice the
    // first entry wins.
    for (int i = 0; i < MessageCatalogueSize; ++i) {
        if (MessageCatalogue[i].code == code)
            return MessageCatalogue[i].text;
    }
    // For example, 507 matches no entry and ends up here.
    return nullptr;
}

int MessageText(int code, char* out) {
    const char* text = FindMessage(code);
    // There is no bound on the copy, so out must hold the longest text and its terminator. A
    // missing code writes only the terminator, so out becomes empty rather than staying as it was.
    std::strcpy(out, text != nullptr ? text : "");
    // For example, code 3 gives "Loading local patch list" and 0, while 300 gives "" and -1.
    return text != nullptr ? 0 : -1;
}
