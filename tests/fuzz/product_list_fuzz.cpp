// The agent's product list "prods.txt" and the product lines in it. Copying a
// list either succeeds with only checked lines or leaves the known-product
// list exactly as it was; a line that parses gives the same product again
// from its stored form; a copied list loads and saves unchanged.

#include "console/settings/kvdatahandler.h"
#include "console/settings/productlists.h"
#include "fuzzsupport.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

const char kOldList[] = "old list\r\n1|Maker|Product|1.0|Server|en|Linux|6|\r\n";

bool SameProduct(prodinfo& a, prodinfo& b) {
    if (a.id != b.id)
        return false;
    auto left = ProductTextFields(a);
    auto right = ProductTextFields(b);
    for (size_t i = 0; i < left.size(); ++i)
        if (std::strcmp(left[i].text, right[i].text) != 0)
            return false;
    return true;
}

void CheckLine(const std::string& line) {
    prodinfo product{};
    if (ParseProductLine(product, line.c_str()) != 0)
        return;
    prodinfo again{};
    FUZZ_CHECK(ParseProductLine(again, ProductLine(product).c_str()) == 0);
    FUZZ_CHECK(SameProduct(product, again));
}

// Loaded and saved again, a list stays as it is, byte for byte.
bool Resaved(const std::string& list, const std::string& saved, std::string& text) {
    kvdatahandler products;
    if (products.ReadKnownProducts(list.c_str()) != 0)
        return false;
    FUZZ_CHECK(products.WriteKnownProducts(saved.c_str()) == 0);
    text = ReadBytes(saved);
    return true;
}

void CheckCopiedList(const std::string& list) {
    std::string once, twice;
    if (!Resaved(list, FuzzPath("known-1.txt"), once))
        return;
    FUZZ_CHECK(Resaved(FuzzPath("known-1.txt"), FuzzPath("known-2.txt"), twice));
    FUZZ_CHECK(once == twice);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    for (const std::string& line : SplitInput(data, size, '\n'))
        CheckLine(line.substr(0, std::strlen(line.c_str())));

    const std::string source = FuzzPath("prods.txt");
    const std::string destination = FuzzPath("known.txt");
    WriteBytes(source, input);
    WriteBytes(destination, kOldList);
    int result = CopyProductList(source.c_str(), destination.c_str());
    std::string copied = ReadBytes(destination);
    if (result != 0) {
        FUZZ_CHECK(copied == kOldList);
        return 0;
    }
    // Every line after the title is a product line that parses.
    std::vector<std::string> lines =
        SplitInput(reinterpret_cast<const uint8_t*>(copied.data()), copied.size(), '\n');
    FUZZ_CHECK(!lines.empty() && lines.back().empty());
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        prodinfo product{};
        FUZZ_CHECK(!lines[i].empty() && lines[i].back() == '\r');
        lines[i].pop_back();
        FUZZ_CHECK(ParseProductLine(product, lines[i].c_str()) == 0);
    }
    CheckCopiedList(destination);
    return 0;
}
