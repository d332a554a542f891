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

std::string Field(const std::string& line, int n, bool& missing) {
    std::string field(line.size() + 1, '\0');
    missing = GetField(n, line.c_str(), '|', field.data(), field.size()) != 0;
    field.resize(std::strlen(field.c_str()));
    return field;
}

std::string Trimmed(const std::string& text) {
    std::string out(text.size() + 1, '\0');
    TrimSpaces(text.c_str(), out.data(), out.size());
    out.resize(std::strlen(out.c_str()));
    return out;
}

int IdValue(const std::string& field) {
    int id = 0;
    return ParseLeadingInt(field.c_str(), 10, id) ? id : 0;
}

std::string WithoutLineEnd(const char* text, std::size_t length) {
    if (length > 0 && text[length - 1] == '\n')
        --length;
    return std::string(text, length);
}

} // namespace

int ParseProductLine(prodinfo& product, const char* line) {
    std::string work(line);
    bool missing = false;
    std::string idField = Field(work, 1, missing);
    if (missing)
        return 1;
    auto places = ProductTextFields(product);
    // The ninth field is not examined: the line is copied verbatim.
    for (int n = 2; n <= 8; ++n) {
        std::string field = Trimmed(Field(work, n, missing));
        if (missing)
            return n;
        CopyCut(field.data(), field.size(), places[n - 2].text, places[n - 2].capacity);
    }
    product.id = IdValue(idField);
    return product.id == 0 ? 1 : 0;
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

int CopyProductLines(TextLineReader& in, TextFileWriter& out) {
    std::string line;
    int result = 0;
    while (NextSourceLine(in, line, result)) {
        if (line == ProductListEndMarker)
            break;
        prodinfo scratch{};
        if (int result = ParseProductLine(scratch, line.c_str()))
            return result;
        out.Write(line.data(), line.size());
        out.Write("\n");
    }
    return result;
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
    std::string title;
    int result = CopyNoBeginMarker;
    if (!NextSourceLine(in, title, result))
        return result;
    out.Write(title.data(), title.size());
    out.Write("\n");
    if ((result = SkipToBeginMarker(in)) != 0 || (result = CopyProductLines(in, out)) != 0)
        return result;
    return out.Commit() == 0 ? 0 : CopyOutputFailed;
}
