/*
 * Saves and loads kvdatahandler's known and handled product lists as text: a title line, then one
 * ProductLine per product. A read clears the target list, skips the title, parses each later line
 * with ParseListLine and then sorts the list with SortProducts. A line that does not parse makes
 * the read return 1. The known list can also be written to and read from a string. A write returns
 * whatever Commit gives.
 */
#include "console/settings/kvdatahandler.h"

#include "console/settings/productlists.h"
#include "console/settings/textfile.h"
#include "console/settings/textutil.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr mode_t kListFileMode = 0666;

// Written as the first line; reads skip that line without checking what it says.
const char kKnownTitle[] = "Know product list";

void WriteLines(TextWriter& out, const char* title, const std::vector<prodinfo>& list) {
    out.Printf("%s\n", title);
    for (const prodinfo& product : list) {
        std::string line = ProductLine(product) + "\n";
        out.Write(line.data(), line.size());
    }
}

int WriteList(const char* fileName, const char* title, const std::vector<prodinfo>& list) {
    TextFileWriter out(fileName, kListFileMode);
    if (!out.IsOpen())
        return 1;
    WriteLines(out, title, list);
    return out.Commit();
}

// The listing written on each load of the known list; nothing reads it. It
// lies next to the list file.
void WriteListing(const char* listFile, const std::vector<prodinfo>& list) {
    std::string name(listFile);
    std::size_t slash = name.rfind('/');
    // For example, "/data/known.txt" gives "/data/tmp.txt", and a name without a slash gives
    // "tmp.txt" in the current directory.
    name = (slash == std::string::npos ? std::string() : name.substr(0, slash + 1)) + "tmp.txt";
    TextFileWriter out(name.c_str(), kListFileMode, false);
    for (const prodinfo& p : list)
        out.Printf("%d | %s | %s | %s \n", p.id, p.name, p.version, p.language);
    out.Commit();
}

// The products of the lines after the title, in their order; 1 when a line
// is no product line.
int ReadLines(TextLineReader& in, std::vector<prodinfo>& list) {
    const char* line = nullptr;
    std::size_t length = 0;
    // Discards the title line, whatever its text.
    in.Next(line, length);
    // One product a line: the list takes its size once, not by doubling.
    list.reserve(list.size() + in.LinesLeft());
    while (in.Next(line, length)) {
        prodinfo product{};
        // Reading stops at the first bad line, and the products parsed before it stay in the list.
        if (ParseListLine(product, line) != 0)
            return 1;
        list.push_back(product);
    }
    return 0;
}

int ReadList(const char* fileName, std::vector<prodinfo>& list, bool writeListing) {
    // Clears the list first so that it never mixes old entries with entries read from the file.
    list.clear();
    TextLineReader in(fileName);
    if (!in.IsOpen() || ReadLines(in, list) != 0)
        return 1;
    if (writeListing)
        WriteListing(fileName, list);
    SortProducts(list);
    return 0;
}

} // namespace

int kvdatahandler::WriteKnownProducts(const char* fileName) const {
    return WriteList(fileName, kKnownTitle, params.knownproducts);
}

std::string kvdatahandler::KnownProductsText() const {
    TextStringWriter out;
    WriteLines(out, kKnownTitle, params.knownproducts);
    return out.Text();
}

int kvdatahandler::ReadKnownProductsText(const std::string& text) {
    params.knownproducts.clear();
    TextLineReader in = TextLineReader::OfText(text);
    if (!in.IsOpen() || ReadLines(in, params.knownproducts) != 0)
        return 1;
    // This string path writes no listing file, unlike ReadKnownProducts.
    SortProducts(params.knownproducts);
    return 0;
}

int kvdatahandler::WriteHandledProducts(const char* fileName) const {
    return WriteList(fileName, "Handled product list", params.handledproducts);
}

int kvdatahandler::ReadKnownProducts(const char* fileName) {
    return ReadList(fileName, params.knownproducts, true);
}

int kvdatahandler::ReadHandledProducts(const char* fileName) {
    return ReadList(fileName, params.handledproducts, false);
}
