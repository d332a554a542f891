#include "console/settings/productlists.h"

#include "console/settings/parsenumber.h"
#include "console/settings/textfile.h"
#include "console/settings/textutil.h"

#include <cstring>
#include <string>

const char* const ProductListBeginMarker =
    "--- BOF --------------------------------------------------";
const char* const ProductListEndMarker =
    "--- EOF --------------------------------------------------";

namespace {

// Longest line of "prods.txt" the copy accepts, without its line end.
constexpr std::size_t kMaxSourceLine = 999;

std::string WithoutLineEnd(const char* text, std::size_t length) {
    if (length > 0 && text[length - 1] == '\n')
        --length;
    return std::string(text, length);
}

// A field cut at its capacity loses the blanks the cut leaves at its end, as
// its stored line will when it is read again.
void StoreField(const std::string& field, const ProductTextField& place) {
    std::size_t size = std::strlen(field.c_str());
    if (size >= place.capacity) {
        size = place.capacity - 1;
        while (size > 0 && field[size - 1] == ' ')
            --size;
    }
    CopyCut(field.c_str(), size, place.text, place.capacity);
}

} // namespace

bool TrimmedProductField(int n, const char* line, std::string& field) {
    std::size_t size = std::strlen(line) + 1;
    if (field.size() < size)
        field.resize(size);
    // Kept between calls: a list load parses every field of every line.
    static thread_local std::string raw;
    if (raw.size() < size)
        raw.resize(size);
    if (GetField(n, line, '|', raw.data(), size) != 0)
        return false;
    TrimSpaces(raw.c_str(), field.data(), size);
    return true;
}

int ParseProductLine(prodinfo& product, const char* line) {
    std::string field;
    if (!TrimmedProductField(1, line, field))
        return 1;
    int id = 0;
    if (!ParseLeadingInt(field.c_str(), 10, id))
        id = 0;
    auto places = ProductTextFields(product);
    // The ninth field is not examined: the line is copied verbatim.
    for (int n = 2; n <= 8; ++n) {
        if (!TrimmedProductField(n, line, field))
            return n;
        StoreField(field, places[n - 2]);
    }
    product.id = id;
    return id == 0 ? 1 : 0;
}

int ParseListLine(prodinfo& product, const char* line) {
    if (int result = ParseProductLine(product, line))
        return result;
    std::string extra;
    if (!TrimmedProductField(9, line, extra))
        return 9;
    // The ninth field loses its line end but keeps the blanks before it.
    std::size_t size = std::strlen(extra.c_str());
    if (size > 0 && extra[size - 1] == '\n')
        --size;
    CopyCut(extra.c_str(), size, product.extra, sizeof product.extra);
    return 0;
}

namespace {

// The next line of the source without its line end: false at the end of the
// source or, with result CopyLineTooLong, at a line that is too long.
bool NextSourceLine(TextLineReader& in, std::string& line, int& result) {
    const char* text = nullptr;
    std::size_t length = 0;
    if (!in.Next(text, length))
        return false;
    line = WithoutLineEnd(text, length);
    if (line.size() > kMaxSourceLine) {
        result = CopyLineTooLong;
        return false;
    }
    return true;
}

// Drops lines up to the begin marker: 0 once it is passed, else the result.
int SkipToBeginMarker(TextLineReader& in) {
    std::string line;
    int result = CopyNoBeginMarker;
    while (NextSourceLine(in, line, result)) {
        if (line == ProductListBeginMarker)
            return 0;
    }
    return result;
}

int CopyProductLines(TextLineReader& in, TextWriter& out) {
    std::string line;
    int result = 0;
    while (NextSourceLine(in, line, result)) {
        if (line == ProductListEndMarker)
            break;
        // Checked as the list reader will read it, so a copy that succeeds loads.
        prodinfo scratch{};
        if (int result = ParseListLine(scratch, line.c_str()))
            return result;
        out.Write(line.data(), line.size());
        out.Write("\n");
    }
    return result;
}

// The title and the checked product lines: 0, or the copy's failure.
int CopyLines(TextLineReader& in, TextWriter& out) {
    std::string title;
    int result = CopyNoBeginMarker;
    if (!NextSourceLine(in, title, result))
        return result;
    out.Write(title.data(), title.size());
    out.Write("\n");
    if ((result = SkipToBeginMarker(in)) != 0)
        return result;
    return CopyProductLines(in, out);
}

} // namespace

// The copy goes into a temporary file first: a bad line from the agent must
// not leave the known-product list cut short.
int CopyProductList(const char* source, const char* destination) {
    TextLineReader in(source);
    if (!in.IsOpen())
        return CopyInputFailed;
    TextFileWriter out(destination, 0666);
    if (!out.IsOpen())
        return CopyOutputFailed;
    if (int result = CopyLines(in, out))
        return result;
    return out.Commit() == 0 ? 0 : CopyOutputFailed;
}

int CopyProductListText(const std::string& source, std::string& copied) {
    TextLineReader in = TextLineReader::OfText(source);
    if (!in.IsOpen())
        return CopyInputFailed;
    TextStringWriter out;
    int result = CopyLines(in, out);
    copied = result == 0 ? out.Text() : std::string();
    return result;
}
