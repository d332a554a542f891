#pragma once
// One server product of the patch-information service, and its line form.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct prodinfo {
    char company[50];
    char name[50];
    char version[50];
    char type[50];
    char language[5];
    char os[50];
    char osversion[53];
    int32_t id;
    char extra[52];

    // Lists are ordered by the text "name-version-language-company", compared
    // byte by byte.
    bool operator<(const prodinfo& other) const;
};

// The text fields of a product in the order of its line (fields 2 to 9):
// company, name, version, type, language, OS, OS version, extra.
struct ProductTextField {
    char* text;
    std::size_t capacity;
};
constexpr int kProductTextFields = 8;
std::array<ProductTextField, kProductTextFields> ProductTextFields(prodinfo& product);

// The ordering text of a product.
std::string ProductOrderText(const prodinfo& product);

// Sorts a list by the ordering of prodinfo; each ordering text is built once.
void SortProducts(std::vector<prodinfo>& products);

// The line in which a product is stored: nine fields separated by "|" (id,
// company, name, version, type, language, OS, OS version, extra), without a
// line end.
std::string ProductLine(const prodinfo& product);
