#pragma once
// The console's two process-wide objects. The console program defines them,
// in this order in one source file, so that the store is built first and the
// log destroyed first:
//
//     kvdatahandler DataHandler;
//     kvloghandler ConsoleLog("velk.log", nullptr);
//
// The library itself defines neither, so that other programs and the tests
// that link it never open "velk.log".

#include "console/settings/kvdatahandler.h"
#include "console/settings/kvloghandler.h"

extern kvdatahandler DataHandler;
extern kvloghandler ConsoleLog;
