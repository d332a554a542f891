#include "console/settings/prodinfo.h"

#include <algorithm>
#include <cstring>
#include <numeric>

std::string ProductOrderText(const prodinfo& product) {
    std::string text;
    text.reserve(std::strlen(product.name) + std::strlen(product.version) +
                 std::strlen(product.language) + std::strlen(product.company) + 3);
    text.append(product.name).append("-").append(product.version).append("-");
    text.append(product.language).append("-").append(product.company);
    return text;
}

namespace {

// The bytes of a product's ordering text one by one, without making it.
class OrderTextBytes {
  public:
    explicit OrderTextBytes(const prodinfo& p)
        : parts{p.name, p.version, p.language, p.company}, at(p.name) {}
    // The next byte as an unsigned value, or -1 once the text has ended.
    int Next() {
        if (*at != '\0')
            return static_cast<unsigned char>(*at++);
        if (part + 1 == kParts)
            return -1;
        at = parts[++part];
        return '-';
    }

  private:
    static constexpr int kParts = 4;
    const char* parts[kParts];
    int part = 0;
    const char* at;
};

} // namespace

// As the ordering texts compare, byte by byte, a text before any longer one
// it begins.
bool prodinfo::operator<(const prodinfo& other) const {
    OrderTextBytes mine(*this), theirs(other);
    for (;;) {
        int a = mine.Next(), b = theirs.Next();
        if (a != b)
            return a < b;
        if (a < 0)
            return false;
    }
}

void SortProducts(std::vector<prodinfo>& products) {
    // A list the console saved is in order already.
    if (std::is_sorted(products.begin(), products.end()))
        return;
    std::vector<std::string> keys;
    keys.reserve(products.size());
    for (const prodinfo& product : products)
        keys.push_back(ProductOrderText(product));
    std::vector<std::size_t> order(products.size());
    std::iota(order.begin(), order.end(), 0);
    // Stable: products that sort alike keep their order, so that a list loaded
    // and saved unchanged is saved as it was.
    std::stable_sort(order.begin(), order.end(), [&keys](std::size_t a, std::size_t b) {
        return keys[a] < keys[b];
    });
    // Each product moves to its place along the cycles of the order, without
    // a second copy of the list.
    std::vector<bool> placed(order.size());
    for (std::size_t start = 0; start < order.size(); ++start) {
        if (placed[start] || order[start] == start)
            continue;
        prodinfo held = products[start];
        std::size_t at = start;
        for (std::size_t from = order[at]; from != start; from = order[at]) {
            products[at] = products[from];
            placed[at] = true;
            at = from;
        }
        products[at] = held;
        placed[at] = true;
    }
}

std::array<ProductTextField, kProductTextFields> ProductTextFields(prodinfo& p) {
    return {{{p.company, sizeof p.company},
             {p.name, sizeof p.name},
             {p.version, sizeof p.version},
             {p.type, sizeof p.type},
             {p.language, sizeof p.language},
             {p.os, sizeof p.os},
             {p.osversion, sizeof p.osversion},
             {p.extra, sizeof p.extra}}};
}

std::string ProductLine(const prodinfo& product) {
    std::string line = std::to_string(product.id);
    // The fields are only read here.
    for (const ProductTextField& field : ProductTextFields(const_cast<prodinfo&>(product)))
        line.append("|").append(field.text);
    return line;
}
