#pragma once
// The branding file "custom.dat" rebrands a copy of the console without a
// rebuild: the customer's notice line, web site, mail address and the
// customisation number that every agent command line carries.

#include "console/ui/uitexts.h"

// Applies the first four lines of the branding file at path to texts.
// Returns false, changing nothing, when the file cannot be opened.
bool ApplyBrandingFile(const char* path, TUiTexts& texts);

// The text up to the first white space after leading white space; empty when
// the line holds none.
std::string FirstWord(const std::string& line);
