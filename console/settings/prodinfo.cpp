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
    std::sort(order.begin(), order.end(), [&keys](std::size_t a, std::size_t b) {
        return keys[a] < keys[b];
    });
    std::vector<prodinfo> sorted;
    sorted.reserve(products.size());
    for (std::size_t index : order)
        sorted.push_back(products[index]);
    products.swap(sorted);
}

std::string ProductLine(const prodinfo& product) {
    std::string line = std::to_string(product.id);
    for (const char* field : {product.company,
                              product.name,
                              product.version,
                              product.type,
                              product.language,
                              product.os,
                              product.osversion,
                              product.extra})
        line.append("|").append(field);
    return line;
}
