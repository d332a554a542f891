#pragma once
// Whether a URL can be requested, and its pieces.

#include "fetcher/fetcherrors.h"
#include "fetcher/urlparts.h"

// The longest URL a run takes, on either road.
const size_t kMaxUrlLength = 1024;
// The longest host a request names.
const size_t kMaxHostLength = 64;

// nullptr when url can be requested (directly, or through a proxy when
// viaProxy), with its pieces in parts and its port (80 when it names none)
// in port; else the failure that refuses it.
const FetchError* CheckRequestUrl(const char* url, bool viaProxy, UrlParts& parts, int& port);
