/*
 * Reads the branding file and fills the texts in a fixed order: the first line gives the notice,
 * the second the web site, the third the mail address and the fourth the customisation number.
 * Each line is read only when the one before it exists, so a shorter file changes only the first
 * fields.
 */
#include "console/ui/branding.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kPieceSize = 1024;

// Reads one line as the text-mode reader sees it: a piece of at most 1023
// characters counts as a line, the line feed (and a carriage return before
// it) is dropped.
bool ReadPiece(std::FILE* file, std::string& line) {
    char buffer[kPieceSize];
    // fgets stops after 1023 bytes, and the rest of a longer line comes back as the next piece,
    // which shifts every later field by one.
    if (!std::fgets(buffer, sizeof buffer, file))
        return false;
    line = buffer;
    if (!line.empty() && line.back() == '\n')
        line.pop_back();
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

void ReplaceByFirstWord(const std::string& line, std::string& target) {
    std::string word = FirstWord(line);
    // An empty or blank line keeps the text as it was.
    if (!word.empty())
        target = word;
}

void ReadNumber(const std::string& line, int& target) {
    const char* start = line.c_str();
    char* end = nullptr;
    // strtol skips leading white space and takes an optional sign: "12abc" gives 12, while "abc"
    // leaves the target unchanged.
    long value = std::strtol(start, &end, 10);
    if (end != start)
        target = static_cast<int>(value);
}

} // namespace

std::string FirstWord(const std::string& line) {
    std::size_t begin = 0;
    while (begin < line.size() && std::isspace(static_cast<unsigned char>(line[begin])))
        ++begin;
    std::size_t end = begin;
    while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end])))
        ++end;
    return line.substr(begin, end - begin);
}

bool ApplyBrandingFile(const char* path, TUiTexts& texts) {
    std::FILE* file = std::fopen(path, "r");
    if (!file)
        return false;
    std::string line;
    if (ReadPiece(file, line)) {
        // The notice is replaced even when the first line is empty.
        texts.NoticeText = texts.CustomizedByText + " " + line;
        if (ReadPiece(file, line)) {
            ReplaceByFirstWord(line, texts.WebSiteText);
            // The address copies WebSiteText whether or not the line replaced it.
            texts.HomePageAddress = texts.WebSiteText;
            if (ReadPiece(file, line)) {
                ReplaceByFirstWord(line, texts.MailText);
                texts.SupportMailAddress = texts.MailText;
                if (ReadPiece(file, line))
                    ReadNumber(line, texts.CustomisationNumber);
            }
        }
    }
    std::fclose(file);
    return true;
}
