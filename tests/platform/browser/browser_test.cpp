/*
 * Tests TCppWebBrowser against three files written into a scratch folder: an HTML page whose title
 * has spaces around it, an HTML fragment with no title, and a small XML document. Each test builds
 * its own Pages fixture, navigates to these files and checks what the browser reports. The checks
 * cover the location name and URL, the text shown, back and forward history, and re-reading a file
 * on Refresh.
 */
#include "platform/browser/cppwebbrowser.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/vcl/forms.h"

namespace fs = std::filesystem;

namespace {

// Members are initialised in declaration order, so dir reads the folder path only after scratch
// exists, and the browser is built after the form it is given.
struct Pages {
    TempDir scratch{"kv-browser-"};
    fs::path dir = scratch.Path();
    TForm form{nullptr};
    TCppWebBrowser* browser = new TCppWebBrowser(&form);
    Pages() {
        browser->SetParent(&form);
        // The spaces around the title let the first test show that LocationName trims them to
        // "Latest report".
        Write("report.html",
              "<html><head><title> Latest report </title></head><body>One</body></html>");
        Write("plain.htm", "<p>No title</p>");
        Write("patchlist.xml",
              "<?xml version=\"1.0\"?>\n<patches count=\"1\">\n <patch id=\"7\">Fix &amp; "
              "more</patch>\n</patches>\n");
    }
    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete before the browser reads it.
    void Write(const char* name, const char* text) { std::ofstream(dir / name) << text; }
    String Path(const char* name) { return (dir / name).string(); }
};

} // namespace

TEST(Browser, LocationNameIsTheTitleElseTheFileName) {
    Pages p;
    // Before any navigation the name is empty.
    EXPECT_EQ(p.browser->LocationName(), "");
    p.browser->Navigate(p.Path("report.html"));
    EXPECT_EQ(p.browser->LocationName(), "Latest report");
    p.browser->Navigate(Utf8ToWide(p.Path("plain.htm")));
    EXPECT_EQ(p.browser->LocationName(), "plain.htm");
    p.browser->Navigate("file://" + p.Path("patchlist.xml"));
    EXPECT_EQ(p.browser->LocationName(), "patchlist.xml");
    EXPECT_EQ(p.browser->LocationURL(), p.Path("patchlist.xml"));
}

TEST(Browser, XmlIsAnIndentedTreeOfElementsAttributesAndTexts) {
    Pages p;
    p.browser->Navigate(p.Path("patchlist.xml"));
    EXPECT_TRUE(p.browser->ShowsXmlTree());
    EXPECT_EQ(p.browser->ShownText(),
              "<patches count=\"1\">\n  <patch id=\"7\">\n    Fix & more\n");
    p.browser->Navigate(p.Path("report.html"));
    EXPECT_FALSE(p.browser->ShowsXmlTree());
    // For HTML only the body text is shown, not the title.
    EXPECT_EQ(p.browser->ShownText(), "One");
}

TEST(Browser, HistoryGoesBackAndForwardAndNavigatingDropsTheForwardPart) {
    Pages p;
    EXPECT_FALSE(p.browser->GoBack());
    p.browser->Navigate(p.Path("report.html"));
    EXPECT_FALSE(p.browser->GoBack()); // one page only: nothing happens
    EXPECT_EQ(p.browser->LocationName(), "Latest report");
    p.browser->Navigate(p.Path("plain.htm"));
    p.browser->Navigate(p.Path("patchlist.xml"));
    EXPECT_TRUE(p.browser->GoBack());
    EXPECT_TRUE(p.browser->GoBack());
    EXPECT_EQ(p.browser->LocationName(), "Latest report");
    EXPECT_TRUE(p.browser->GoForward());
    EXPECT_EQ(p.browser->LocationName(), "plain.htm");
    // Navigating from the middle of the history drops plain.htm's forward entry, patchlist.xml, so
    // only back remains.
    p.browser->Navigate(p.Path("report.html"));
    EXPECT_FALSE(p.browser->GoForward());
    EXPECT_TRUE(p.browser->GoBack());
    EXPECT_EQ(p.browser->LocationName(), "plain.htm");
}

TEST(Browser, RefreshReadsTheFileAgain) {
    Pages p;
    p.browser->Navigate(p.Path("patchlist.xml"));
    p.Write("patchlist.xml", "<patches/>");
    // The rewritten file is not read until Refresh, so the old tree is still shown.
    EXPECT_NE(p.browser->ShownText(), "<patches>\n");
    p.browser->Refresh();
    EXPECT_EQ(p.browser->ShownText(), "<patches>\n");
}

TEST(Browser, MissingFileSaysSoAndKeepsItsName) {
    Pages p;
    p.browser->Navigate(p.Path("gone.html"));
    // A missing file is still named after its file name.
    EXPECT_EQ(p.browser->LocationName(), "gone.html");
    EXPECT_NE(p.browser->ShownText().find("cannot be displayed"), String::npos);
}
