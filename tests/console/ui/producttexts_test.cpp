/*
 * Checks the texts that the product tree shows for one product in each of four views, plus the
 * image indexes looked up by type, language and operating-system name. Product fills a zeroed
 * record field by field. ProductTextsFor then joins the chosen fields with dashes into a top, a
 * second and a leaf text, whose layout depends on the view. A known language code is shown as a
 * readable name, and an unknown one is shown as the code itself.
 */
#include "console/ui/producttexts.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// strcpy copies each argument into the record's fixed char arrays, so each one must fit its field.
// The id is set to 1 and no test reads it.
prodinfo Product(const char* company,
                 const char* name,
                 const char* version,
                 const char* type,
                 const char* language,
                 const char* os,
                 const char* osversion) {
    prodinfo p{};
    std::strcpy(p.company, company);
    std::strcpy(p.name, name);
    std::strcpy(p.version, version);
    std::strcpy(p.type, type);
    std::strcpy(p.language, language);
    std::strcpy(p.os, os);
    std::strcpy(p.osversion, osversion);
    p.id = 1;
    return p;
}

// ViewByName leaves top and second empty and puts every field into the leaf.
TEST(ProductTexts, EachViewJoinsItsFields) {
    prodinfo p = Product("Apache", "httpd", "2.4", "Web Servers", "enus", "Linux", "6.1");
    struct {
        int view;
        const char *top, *second, *leaf;
    } cases[] = {
        {ViewByType, "Web Servers", "Apache-httpd-2.4-Linux-6.1", "English(US)"},
        {ViewByOs, "Linux-6.1", "Apache-httpd-2.4", "English(US)"},
        {ViewByCompany, "Apache", "httpd-2.4-Linux-6.1", "English(US)"},
        {ViewByName, "", "", "httpd-2.4-English(US)-Apache-Linux-6.1"},
    };
    for (const auto& c : cases) {
        ProductItemTexts t = ProductTextsFor(c.view, p);
        EXPECT_EQ(t.top, c.top) << c.view;
        EXPECT_EQ(t.second, c.second) << c.view;
        EXPECT_EQ(t.leaf, c.leaf) << c.view;
    }
}

TEST(ProductTexts, EmptyFieldsLeaveDashesAndUnknownLanguageShowsCode) {
    prodinfo p = Product("", "x", "", "Web Servers", "de", "Linux", "");
    // Empty fields keep their dashes. Company "" then "x", version "", "Linux" and os version ""
    // join to "-x--Linux-".
    EXPECT_EQ(ProductTextsFor(ViewByType, p).second, "-x--Linux-");
    // "de" is not a known language, so the raw code appears where a name would be.
    EXPECT_EQ(ProductTextsFor(ViewByName, p).leaf, "x--de--Linux-");
}

// Each lookup matches the exact name, so case and trailing blanks count, and a miss gives -1.
TEST(ProductImages, IndexesByExactName) {
    EXPECT_EQ(TypeImageIndex("Web Servers"), 0);
    EXPECT_EQ(TypeImageIndex("Operating Systems"), 6);
    EXPECT_EQ(TypeImageIndex("web servers"), -1);
    EXPECT_EQ(LanguageImageIndex("it"), 7);
    EXPECT_EQ(LanguageImageIndex("enus"), 8);
    EXPECT_EQ(LanguageImageIndex("en"), -1);
    EXPECT_EQ(OsImageIndex("Windows NT 3.51"), 9);
    EXPECT_EQ(OsImageIndex("FreeBSD"), 15);
    EXPECT_EQ(OsImageIndex("Linux "), -1);
}

} // namespace
