#pragma once
// The texts and image indexes of the product tree's items, by view.

#include "console/settings/prodinfo.h"

#include <string>

// The views of the tree, as the items of the view-mode radio group.
enum ProductView { ViewByType = 0, ViewByOs = 1, ViewByCompany = 2, ViewByName = 3 };

// The texts of one product in a view: the top-level group, the second-level
// group and the leaf. The Name view has no groups: only leaf is set.
struct ProductItemTexts {
    std::string top;
    std::string second;
    std::string leaf;
};

ProductItemTexts ProductTextsFor(int view, const prodinfo& product);

// The display name of a product's language, or its code when it has none.
std::string LanguageText(const char* code);

// Image indexes of the product images: the seven types 0 to 6, the two
// language codes 7 and 8, the seven operating systems 9 to 15; -1 for any
// other text. Comparisons are exact.
int TypeImageIndex(const std::string& type);
int LanguageImageIndex(const std::string& code);
int OsImageIndex(const std::string& os);
