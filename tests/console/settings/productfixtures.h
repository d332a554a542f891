/*
 * Builds a prodinfo from an id and four texts with defaults, plus fixed type, OS, OS version and
 * extra, each copied by strcpy, so each text must fit its array.
 */
#pragma once
// Small products for the store and list tests.

#include "console/settings/prodinfo.h"

#include <cstring>

inline prodinfo Product(int id,
                        const char* name,
                        const char* version = "1.0",
                        const char* language = "en",
                        const char* company = "Acme") {
    prodinfo p{};
    p.id = id;
    std::strcpy(p.name, name);
    std::strcpy(p.version, version);
    std::strcpy(p.language, language);
    std::strcpy(p.company, company);
    std::strcpy(p.type, "Web Server");
    std::strcpy(p.os, "Linux");
    std::strcpy(p.osversion, "2.4");
    std::strcpy(p.extra, "x");
    return p;
}
