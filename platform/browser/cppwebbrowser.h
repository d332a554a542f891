// The web-browser control: shows a file by its path, keeps a history to go
// back and forward in, and names the document it shows. HTML is shown as
// HTML; XML as an indented, collapsible tree of its elements with their
// attributes and texts.
#pragma once

#include <vector>

#include "platform/vcl/controls.h"

class QStackedWidget;
class QTextBrowser;
class QTreeWidget;

class TCppWebBrowser : public TWinControl {
    VCL_CLASS(TCppWebBrowser)
  public:
    explicit TCppWebBrowser(TComponent* Owner);

    // A plain path or a file URL ("file:///home/a/report.html"); a relative
    // path is taken from the current directory. Forward history is dropped.
    void Navigate(const WideString& url);
    void Navigate(const String& url);
    void Refresh(); // shows the current file again, read afresh
    bool GoBack();  // false, doing nothing, without a page to go to
    bool GoForward();
    // The title of an HTML page, else the file's name; for XML the file's name;
    // empty before the first navigation.
    String LocationName() const;
    String LocationURL() const; // the path shown

    // Test seam: the text as shown (an XML tree one indented line per node).
    String ShownText() const;
    bool ShowsXmlTree() const;

    void SetDescribedProperty(const String& prop, const DescValue& value) override;

  private:
    void Display();
    void ShowHtml(const String& path);
    void ShowXml(const String& path);
    void ShowMissing(const String& path);

    QStackedWidget* stack;
    QTextBrowser* html;
    QTreeWidget* xml;
    std::vector<String> history;
    int current = -1;
    String title;
};
