// The agent's product list "prods.txt" and the product lines in it, all in
// memory. A copy of a list that succeeds holds only checked lines; a line that
// parses gives the same product again from its stored form; a copied list
// loads and saves unchanged, byte for byte.

#include "console/settings/kvdatahandler.h"
#include "console/settings/productlists.h"
#include "fuzzsupport.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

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
bool Resaved(const std::string& list, std::string& text) {
    kvdatahandler products;
    if (products.ReadKnownProductsText(list) != 0)
        return false;
    text = products.KnownProductsText();
    return true;
}

void CheckCopiedList(const std::string& list) {
    std::string once, twice;
    if (!Resaved(list, once))
        return;
    FUZZ_CHECK(Resaved(once, twice));
    FUZZ_CHECK(once == twice);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    for (const std::string& line : SplitInput(data, size, '\n'))
        CheckLine(line.substr(0, std::strlen(line.c_str())));

    std::string copied;
    if (CopyProductListText(input, copied) != 0) {
        FUZZ_CHECK(copied.empty());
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
    CheckCopiedList(copied);
    return 0;
}
