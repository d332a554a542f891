#pragma once
// The main window's pages, by their place in the page control; each page has
// its help page at the same index.

enum ConsolePage : int {
    PageSettings,
    PageActions,
    PageMonitoredProducts,
    PageScheduling,
    PageReport,
    PageLocalPatches,
    PageAbout,
    PageCount
};
