/*
 * Checks the product lists. kvdatahandler loads bar-separated known and handled lists after a
 * title line, sorting the known ones, and writes both back. ParseProductLine and ProductLine
 * convert between a line and a prodinfo, and ProductOrderText gives the text products sort by.
 * CopyProductList copies the title and the lines between the begin and end markers of a downloaded
 * list into a list file. Files live in TempDirs, and each failure case checks that the target
 * keeps its old bytes.
 */
#include "console/settings/kvdatahandler.h"
#include "console/settings/productlists.h"

#include "filesizelimit.h"
#include "productfixtures.h"
#include "tempdir.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Only a line equal to one of these marks the begin or end; the tests also feed a 49-dash
// look-alike and the markers with a trailing blank.
const std::string kBegin = "--- BOF " + std::string(50, '-');
const std::string kEnd = "--- EOF " + std::string(50, '-');

// Collects known products in stored order until GetKnownProduct stops returning 0.
std::vector<prodinfo> Known(const kvdatahandler& store) {
    std::vector<prodinfo> list;
    prodinfo p{};
    for (int i = 0; store.GetKnownProduct(i, p) == 0; ++i)
        list.push_back(p);
    return list;
}

std::string Crlf(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines)
        all += line + "\r\n";
    return all;
}

// What the agent leaves after a product-list download.
std::string ProdsTxt(const std::vector<std::string>& productLines) {
    // The count line, the look-alike marker and the product after the end marker must all be left
    // out of a correct copy.
    std::vector<std::string> lines = {"Korvane product list of 07/01/2002",
                                      "Products: " + std::to_string(productLines.size()),
                                      "--- BOF " + std::string(49, '-'),
                                      kBegin};
    lines.insert(lines.end(), productLines.begin(), productLines.end());
    lines.push_back(kEnd);
    lines.push_back("101|Acme|After the end|1|Web Server|en|Linux|2.4|");
    return Crlf(lines);
}

const std::vector<std::string> kProducts = {
    "101|Acme|Web Server Pro|4.0|Web Server|en|Windows NT|4.0 SP6|",
    "102| Bolt Systems |Mail Relay|2.1|Mail Server|enus|Solaris|8| any extra ",
    "103|Cirrus|Firewall One|5|Firewall|it|Linux|2.4.18|",
};

} // namespace

// The title is skipped whatever it says. A missing file, an id of 0 or non-numeric, a line of
// eight fields, or a blank line after the products gives 1. A final CR LF alone makes no blank
// line.
TEST(ProductListFile, ReadCases) {
    struct Case {
        const char* name;
        std::string contents;
        int result;
        std::size_t count;
    } cases[] = {
        {"title only", "Know product list\r\n", 0, 0},
        {"empty file", "", 0, 0},
        {"two products", Crlf({"t", "1|a|b|c|d|en|f|g|h", "2|a|c|c|d|en|f|g|"}), 0, 2},
        {"id 0", Crlf({"t", "1|a|b|c|d|en|f|g|h", "0|a|b|c|d|en|f|g|h"}), 1, 0},
        {"id not a number", Crlf({"t", "x|a|b|c|d|en|f|g|h"}), 1, 0},
        {"eight fields", Crlf({"t", "1|a|b|c|d|en|f|g"}), 1, 0},
        {"blank line", Crlf({"t", "1|a|b|c|d|en|f|g|h", ""}), 1, 0},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.Write("knowprods.txt", c.contents);
        kvdatahandler store;
        EXPECT_EQ(c.result, store.ReadKnownProducts(dir.File("knowprods.txt").c_str())) << c.name;
        if (c.result == 0) {
            EXPECT_EQ(c.count, Known(store).size()) << c.name;
        }
    }
    TempDir dir;
    kvdatahandler store;
    EXPECT_EQ(1, store.ReadKnownProducts(dir.File("missing.txt").c_str()));
    EXPECT_EQ(1, store.ReadHandledProducts(dir.File("missing.txt").c_str()));
}

// Eight fields lose blanks at both ends, the ninth keeps its trailing blanks up to CR LF, and an
// 80-letter company is cut to 49.
TEST(ProductListFile, FieldsAreTrimmedAndTheNinthKeepsItsBlanks) {
    TempDir dir;
    std::string longCompany(80, 'c');
    dir.Write("knowprods.txt",
              "Know product list\r\n"
              "  12 |  Acme Corp |Name|1.0|Web Server|en|Linux|2.4|extra  \r\n" +
                  std::string("13|") + longCompany + "|Other|2|Web Server|en|Linux|2.4|last");
    kvdatahandler store;
    ASSERT_EQ(0, store.ReadKnownProducts(dir.File("knowprods.txt").c_str()));
    std::vector<prodinfo> list = Known(store);
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ(12, list[0].id);
    EXPECT_STREQ("Acme Corp", list[0].company);
    EXPECT_STREQ("extra  ", list[0].extra);
    // The last line has no line end: its ninth field stays whole.
    EXPECT_EQ(13, list[1].id);
    EXPECT_STREQ("last", list[1].extra);
    EXPECT_EQ(std::string(49, 'c'), list[1].company);
}

// Loading sorts the products but writes tmp.txt beside the file, listing "id | name | version |
// language " in file order. Loading the same text as the handled list writes no tmp.txt, and
// FindHandledProduct returns 0 for the id 2 it holds.
TEST(ProductListFile, LoadSortsAndTheListingKeepsFileOrder) {
    TempDir dir;
    dir.Write("knowprods.txt",
              Crlf({"Know product list",
                    "3|Acme|beta|1.0|Web Server|en|Linux|2.4|",
                    "1|Zed|Alpha|2.0|Web Server|it|Linux|2.4|",
                    "2|Acme|Alpha|2.0|Web Server|en|Linux|2.4|"}));
    kvdatahandler store;
    ASSERT_EQ(0, store.ReadKnownProducts(dir.File("knowprods.txt").c_str()));
    std::vector<int> ids;
    for (const prodinfo& p : Known(store))
        ids.push_back(p.id);
    // "Alpha-2.0-en-Acme" < "Alpha-2.0-it-Zed" < "beta-1.0-en-Acme"
    EXPECT_EQ((std::vector<int>{2, 1, 3}), ids);
    EXPECT_EQ(Crlf({"3 | beta | 1.0 | en ", "1 | Alpha | 2.0 | it ", "2 | Alpha | 2.0 | en "}),
              dir.Read("tmp.txt"));

    TempDir other;
    other.Write("handledprods.txt", dir.Read("knowprods.txt"));
    ASSERT_EQ(0, store.ReadHandledProducts(other.File("handledprods.txt").c_str()));
    EXPECT_EQ(0, store.FindHandledProduct(2));
    EXPECT_FALSE(other.Exists("tmp.txt"));
}

// A long list in an order far from sorted: products move along long cycles,
// and those that sort alike keep the order of the file.
TEST(ProductListFile, ALongListSortsStably) {
    // 37 and 101 share no factor, so ids 1 to 101 take every name once and later ids repeat them,
    // 4 or 5 times each. "P10" sorts before "P2" as text.
    std::string text = "Know product list\r\n";
    std::vector<std::pair<std::string, int>> expected;
    for (int id = 1; id <= 500; ++id) {
        std::string name = "P" + std::to_string((id * 37) % 101);
        text += std::to_string(id) + "|Acme|" + name + "|1.0|Web Server|en|Linux|2.4|\r\n";
        expected.push_back({name + "-1.0-en-Acme", id});
    }
    std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
        return a.first < b.first;
    });
    kvdatahandler store;
    ASSERT_EQ(0, store.ReadKnownProductsText(text));
    std::vector<int> ids, wanted;
    for (const prodinfo& p : Known(store))
        ids.push_back(p.id);
    for (const auto& entry : expected)
        wanted.push_back(entry.second);
    EXPECT_EQ(ids, wanted);
}

// Products order as their texts "name-version-language-company" compare,
// byte by byte: a dash inside a field, an empty field, a byte beyond ASCII
// and a text that begins a longer one.
TEST(ProductOrder, AsTheOrderingTextsCompare) {
    auto product =
        [](const char* name, const char* version, const char* language, const char* company) {
            prodinfo p{};
            std::strcpy(p.name, name);
            std::strcpy(p.version, version);
            std::strcpy(p.language, language);
            std::strcpy(p.company, company);
            return p;
        };
    const prodinfo products[] = {
        product("a", "1", "en", "X"),
        product("a-1", "", "en", "X"),
        product("a", "1-en", "", "X"),
        product("a", "", "", ""),
        product("a", "1", "en", "XY"),
        product("a", "1", "en", ""),
        product("\xE9", "1", "en", "X"),
        product("b", "1", "en", "X"),
        product("A", "1", "en", "X"),
        product("a", "10", "en", "X"),
    };
    // Every pair, including a product with itself, must compare as their texts do. std::string
    // compares bytes as unsigned char, so "\xE9" follows "b". "a-1--en-X", "a-1-en--X" and
    // "a-1-en-X" share long starts, and "a-1-en-" is a prefix of "a-1-en-X".
    for (const prodinfo& a : products)
        for (const prodinfo& b : products)
            EXPECT_EQ(a < b, ProductOrderText(a) < ProductOrderText(b))
                << ProductOrderText(a) << " / " << ProductOrderText(b);
}

TEST(ProductListFile, WriteThenReadGivesTheSameProducts) {
    TempDir dir;
    kvdatahandler store;
    store.AddHandledProduct(Product(5, "Mail", "2", "enus", "Bolt"));
    store.AddHandledProduct(Product(4, "Ärger", "1", "it", "Ünï"));
    // Handled products are written in the order they were added, 5 before 4, as
    // id|company|name|version|type|language|os|osversion|extra, with non-ASCII bytes unchanged.
    ASSERT_EQ(0, store.WriteHandledProducts(dir.File("handledprods.txt").c_str()));
    EXPECT_EQ(Crlf({"Handled product list",
                    "5|Bolt|Mail|2|Web Server|enus|Linux|2.4|x",
                    "4|Ünï|Ärger|1|Web Server|it|Linux|2.4|x"}),
              dir.Read("handledprods.txt"));
    // Loaded as the known list, the same lines are written back under the title "Know product
    // list" with the product line unchanged.
    dir.Write("knowprods.txt", dir.Read("handledprods.txt"));
    ASSERT_EQ(0, store.ReadKnownProducts(dir.File("knowprods.txt").c_str()));
    ASSERT_EQ(0, store.WriteKnownProducts(dir.File("again.txt").c_str()));
    std::string again = dir.Read("again.txt");
    EXPECT_EQ(0u, again.find("Know product list\r\n"));
    EXPECT_NE(std::string::npos, again.find("\r\n4|Ünï|Ärger|1|Web Server|it|Linux|2.4|x\r\n"));
}

// Products that sort alike keep the order they were loaded in, so a list
// that is loaded and saved unchanged is saved as it was, byte for byte.
TEST(ProductListFile, ASavedListLoadsAndSavesByteForByte) {
    std::vector<std::string> lines = {"Know product list", "1|Acme|Alpha|1|Web Server|en|Linux|2|"};
    // These 30 share one ordering text and sit between neighbours that sort around them. Only a
    // stable sort keeps ids 40 down to 11 in that order.
    for (int id = 40; id > 10; --id)
        lines.push_back(std::to_string(id) + "|Bolt|Mail|2|Mail Server|en|Linux|" +
                        std::to_string(id % 7) + "|x");
    lines.push_back("2|Cirrus|Zeta|1|Firewall|it|Linux|2|");
    TempDir dir;
    dir.Write("knowprods.txt", Crlf(lines));
    kvdatahandler store;
    ASSERT_EQ(0, store.ReadKnownProducts(dir.File("knowprods.txt").c_str()));
    ASSERT_EQ(0, store.WriteKnownProducts(dir.File("saved.txt").c_str()));
    EXPECT_EQ(dir.Read("knowprods.txt"), dir.Read("saved.txt"));
}

TEST(ProductListFile, FailedWriteKeepsTheOldFileWhole) {
    struct Case {
        const char* name;
        std::function<int(kvdatahandler&, const char*)> write;
    } cases[] = {
        {"known", [](kvdatahandler& s, const char* f) { return s.WriteKnownProducts(f); }},
        {"handled", [](kvdatahandler& s, const char* f) { return s.WriteHandledProducts(f); }},
    };
    for (const Case& c : cases) {
        TempDir dir;
        std::string old = Crlf({"Old list", "1|a|b|c|d|en|f|g|h"});
        dir.Write("list.txt", old);
        kvdatahandler store;
        // 50 products of about 46 bytes each go to both lists, far above the 300-byte limit below.
        for (int i = 1; i <= 50; ++i)
            store.AddHandledProduct(Product(i, "Product"));
        dir.Write("known.txt", dir.Read("list.txt"));
        ASSERT_EQ(0, store.WriteHandledProducts(dir.File("known.txt").c_str()));
        ASSERT_EQ(0, store.ReadKnownProducts(dir.File("known.txt").c_str()));
        {
            // The block ends the limit object's life after the one failing write.
            FileSizeLimit limit(300);
            EXPECT_EQ(1, c.write(store, dir.File("list.txt").c_str())) << c.name;
        }
        EXPECT_EQ(old, dir.Read("list.txt")) << c.name;
        EXPECT_EQ(1, c.write(store, dir.File("gone/list.txt").c_str())) << c.name;
    }
}

// Eight fields suffice, with or without a last bar. Too few fields give the 1-based number of the
// first missing one: 8, 3 or 2 here. An id of 0, a non-numeric id or an empty line gives 1.
TEST(ParseProductLine, Cases) {
    struct Case {
        const char* line;
        int result;
    } cases[] = {
        {"7|a|b|c|d|en|f|g|", 0},
        {"7|a|b|c|d|en|f|g", 0},
        {" 7 |a|b|c|d|en|f|g", 0},
        {"7|a|b|c|d|en|f", 8},
        {"7|a", 3},
        {"7", 2},
        {"0|a|b|c|d|en|f|g|h", 1},
        {"x|a|b|c|d|en|f|g|h", 1},
        {"", 1},
    };
    for (const Case& c : cases) {
        prodinfo p{};
        EXPECT_EQ(c.result, ParseProductLine(p, c.line)) << c.line;
    }
    prodinfo p{};
    ASSERT_EQ(0, ParseProductLine(p, " 42 | Acme |Name|1.0|Web Server|en|Linux|2.4|extra"));
    EXPECT_EQ(42, p.id);
    EXPECT_STREQ("Acme", p.company);
    EXPECT_STREQ("2.4", p.osversion);
}

// A field cut at its capacity ends where its text does: the blank the cut
// leaves at its end would be lost when its stored line is read again.
TEST(ParseProductLine, AProductParsedFromItsStoredLineEqualsItself) {
    const std::string letters(48, 'c');
    // field: the cut field's place among ProductTextFields.
    struct Case {
        std::string line;
        std::size_t field;
        std::string cut;
    } cases[] = {
        {"1|Acme|Name|1.0|Web Server|enu s|Linux|2.4|", 4, "enu"},
        {"1|" + letters + " Ltd|Name|1.0|Web Server|en|Linux|2.4|", 0, letters},
        {"1|Acme|" + letters + "  x|1.0|Web Server|en|Linux|2.4|", 1, letters},
        {"1|Acme|Name|1.0|Web Server|en|Linux|" + std::string(51, 'v') + " 1|",
         6,
         std::string(51, 'v')},
        {"1|Acme|Name|1.0|Web Server|e   s|Linux|2.4|", 4, "e"},
    };
    // Each too-long field is cut where blanks end the kept part. "enu s" keeps "enu" and "e   s"
    // keeps "e", so the line ProductLine writes parses back to itself.
    for (const Case& c : cases) {
        prodinfo product{};
        ASSERT_EQ(0, ParseProductLine(product, c.line.c_str())) << c.line;
        EXPECT_EQ(c.cut, ProductTextFields(product)[c.field].text) << c.line;
        prodinfo again{};
        ASSERT_EQ(0, ParseProductLine(again, ProductLine(product).c_str())) << c.line;
        EXPECT_EQ(ProductLine(product), ProductLine(again)) << c.field;
    }
}

// Besides the title and the products, nothing is copied; the copy then loads as three known
// products.
TEST(CopyProductList, CopiesTheTitleAndTheProductLinesOnly) {
    TempDir dir;
    dir.Write("prods.txt", ProdsTxt(kProducts));
    ASSERT_EQ(0, CopyProductList(dir.File("prods.txt").c_str(), dir.File("knowprods.txt").c_str()));
    std::vector<std::string> expected = {"Korvane product list of 07/01/2002"};
    expected.insert(expected.end(), kProducts.begin(), kProducts.end());
    EXPECT_EQ(Crlf(expected), dir.Read("knowprods.txt"));
    kvdatahandler store;
    ASSERT_EQ(0, store.ReadKnownProducts(dir.File("knowprods.txt").c_str()));
    EXPECT_EQ(3u, Known(store).size());
}

// Each failure leaves knowprods.txt unchanged. A bad product line returns its parse result: 8 for
// seven fields, 1 for a blank line or id 0. A line equal to kBegin is required. An end marker with
// a trailing blank is parsed as a one-field product and gives 2. Any line over 999 bytes, title
// included, gives CopyLineTooLong.
TEST(CopyProductList, FailuresLeaveTheOldListWhole) {
    // 1012 bytes, beyond the 999 a copied line may have.
    const std::string longLine = "104|" + std::string(995, 'x') + "|a|b|c|d|e|f|";
    struct Case {
        const char* name;
        std::string prods; // empty: no source file
        int result;
    } cases[] = {
        {"seven fields", ProdsTxt({kProducts[0], "104|Acme|Name|1|Web Server|en|Linux"}), 8},
        // The list reader refuses a line without its ninth field.
        {"eight fields", ProdsTxt({kProducts[0], "104|Acme|Name|1|Web Server|en|Linux|2.4"}), 9},
        {"blank line", ProdsTxt({kProducts[0], ""}), 1},
        {"id 0", ProdsTxt({"0|Acme|Name|1|Web Server|en|Linux|2.4|"}), 1},
        {"no source", "", CopyInputFailed},
        {"no begin marker", Crlf({"title", "101|a|b|c|d|en|f|g|"}), CopyNoBeginMarker},
        {"empty source", "\r\n", CopyNoBeginMarker},
        {"marker with a blank",
         Crlf({"title", kBegin + " ", "101|a|b|c|d|en|f|g|"}),
         CopyNoBeginMarker},
        {"end marker with a blank", Crlf({"title", kBegin, kEnd + " "}), 2},
        {"line over 999", ProdsTxt({longLine}), CopyLineTooLong},
        {"title over 999", Crlf({std::string(1000, 't'), kBegin, kEnd}), CopyLineTooLong},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // Only the no-source case skips writing prods.txt; "empty source" writes a lone CR LF.
        if (!c.prods.empty() || c.result != CopyInputFailed)
            dir.Write("prods.txt", c.prods);
        std::string old = Crlf({"Old list", kProducts[0]});
        dir.Write("knowprods.txt", old);
        EXPECT_EQ(c.result,
                  CopyProductList(dir.File("prods.txt").c_str(), dir.File("knowprods.txt").c_str()))
            << c.name;
        EXPECT_EQ(old, dir.Read("knowprods.txt")) << c.name;
    }
}

// A 999-byte line (17 bytes of fields and 982 'x's) still copies. Without an end marker the copy
// runs to the file's end, and with no products only the title is left.
TEST(CopyProductList, EdgesThatSucceed) {
    struct Case {
        const char* name;
        std::string prods;
        std::string copied;
    } cases[] = {
        {"line of 999",
         Crlf({"t", kBegin, "1|a|b|c|d|en|f|g|" + std::string(982, 'x')}),
         Crlf({"t", "1|a|b|c|d|en|f|g|" + std::string(982, 'x')})},
        {"empty ninth field",
         Crlf({"t", kBegin, "7|a|b|c|d|en|f|g|"}),
         Crlf({"t", "7|a|b|c|d|en|f|g|"})},
        {"no end marker", Crlf({"t", kBegin, kProducts[0]}), Crlf({"t", kProducts[0]})},
        {"no products", Crlf({"t", kBegin, kEnd}), Crlf({"t"})},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.Write("prods.txt", c.prods);
        EXPECT_EQ(0, CopyProductList(dir.File("prods.txt").c_str(), dir.File("k.txt").c_str()))
            << c.name;
        EXPECT_EQ(c.copied, dir.Read("k.txt")) << c.name;
        // A copy that succeeds is a list that loads.
        kvdatahandler store;
        EXPECT_EQ(0, store.ReadKnownProducts(dir.File("k.txt").c_str())) << c.name;
    }
    TempDir dir;
    dir.Write("prods.txt", ProdsTxt(kProducts));
    // A missing target directory fails even with a valid source.
    EXPECT_EQ(CopyOutputFailed,
              CopyProductList(dir.File("prods.txt").c_str(), dir.File("gone/k.txt").c_str()));
}
