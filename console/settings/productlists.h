#pragma once
// Conversion of the agent's product list "prods.txt" into the known-product
// list file, line by line with a check of each product line. The reading and
// writing of the list files are members of kvdatahandler.

#include "console/settings/prodinfo.h"

#include <string>

// The marker lines around the product lines of "prods.txt".
extern const char* const ProductListBeginMarker;
extern const char* const ProductListEndMarker;

// Results of CopyProductList beyond those of ParseProductLine.
enum CopyProductListResult {
    CopyInputFailed = 1,    // the source cannot be opened
    CopyOutputFailed = 2,   // the destination cannot be written
    CopyNoBeginMarker = 20, // the source ends before its begin marker
    CopyLineTooLong = 21,   // a line of the source exceeds 999 characters
};

// Fills product from a product line: 0 when fields 1 to 8 are present and the
// id is a nonzero number; else the first missing field (1 to 8), or 1 for an
// id of 0 or one that is not a number. Fields are cut at their capacity.
int ParseProductLine(prodinfo& product, const char* line);

// The whole product line as the list files hold it: ParseProductLine, then
// the ninth field into extra without its line end. 0, the result of
// ParseProductLine, or 9 when the ninth field is missing.
int ParseListLine(prodinfo& product, const char* line);

// Field n of a product line with the blanks around it removed, into field:
// false when the line has fewer fields.
bool TrimmedProductField(int n, const char* line, std::string& field);

// Copies the first line of source and its product lines, each checked by
// ParseListLine, into destination. The destination is replaced only when the whole copy
// succeeded. Returns 0, a CopyProductListResult, or the nonzero result of
// ParseListLine for the first bad product line.
int CopyProductList(const char* source, const char* destination);

// The same copy in memory: source is the bytes of "prods.txt", copied gets
// those of the list (empty unless the copy succeeds).
int CopyProductListText(const std::string& source, std::string& copied);
