/*
 * Builds the tree texts of a product for each view by joining its fields with hyphens. It also
 * maps type, language and OS strings to image indexes by exact match against the UiTexts tables.
 */
#include "console/ui/producttexts.h"

#include "console/settings/textutil.h"
#include "console/ui/uitexts.h"

namespace {

// Puts "-" only between words: {"A","B","C"} gives "A-B-C". A single word gets no hyphen, and an
// empty word still leaves its hyphens around it.
std::string Join(std::initializer_list<const char*> words) {
    std::string text;
    bool first = true;
    for (const char* word : words) {
        if (!first)
            text += '-';
        text += word;
        first = false;
    }
    return text;
}

int IndexIn(const std::string* names, int count, const std::string& text, int first) {
    for (int i = 0; i < count; ++i)
        if (names[i] == text)
            return first + i;
    return -1;
}

} // namespace

std::string LanguageText(const char* code) {
    char name[kTextBufferSize];
    // A return of 0 from LanguageName is taken as success; any other result shows the raw code.
    if (LanguageName(code, name) == 0)
        return name;
    return code;
}

ProductItemTexts ProductTextsFor(int view, const prodinfo& p) {
    ProductItemTexts t;
    std::string language = LanguageText(p.language);
    switch (view) {
    case ViewByType:
        t.top = p.type;
        t.second = Join({p.company, p.name, p.version, p.os, p.osversion});
        t.leaf = language;
        break;
    case ViewByOs:
        t.top = Join({p.os, p.osversion});
        t.second = Join({p.company, p.name, p.version});
        t.leaf = language;
        break;
    case ViewByCompany:
        t.top = p.company;
        t.second = Join({p.name, p.version, p.os, p.osversion});
        t.leaf = language;
        break;
    // ViewByName, and any view value not handled above, puts every field in the leaf and leaves
    // both groups empty.
    default:
        t.leaf = Join({p.name, p.version, language.c_str(), p.company, p.os, p.osversion});
        break;
    }
    return t;
}

int TypeImageIndex(const std::string& type) {
    return IndexIn(UiTexts.ProductType, 7, type, 0);
}

int LanguageImageIndex(const std::string& code) {
    return IndexIn(UiTexts.LanguageCode, 2, code, 7);
}

int OsImageIndex(const std::string& os) {
    return IndexIn(UiTexts.OsName, 7, os, 9);
}
