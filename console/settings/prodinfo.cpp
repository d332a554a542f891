#include "console/settings/prodinfo.h"

#include <algorithm>
#include <numeric>

std::string ProductOrderText(const prodinfo& product) {
    std::string text;
    text.reserve(128);
    text.append(product.name).append("-").append(product.version).append("-");
    text.append(product.language).append("-").append(product.company);
    return text;
}

bool prodinfo::operator<(const prodinfo& other) const {
    return ProductOrderText(*this) < ProductOrderText(other);
}

void SortProducts(std::vector<prodinfo>& products) {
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
    std::vector<prodinfo> sorted;
    sorted.reserve(products.size());
    for (std::size_t index : order)
        sorted.push_back(products[index]);
    products.swap(sorted);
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
