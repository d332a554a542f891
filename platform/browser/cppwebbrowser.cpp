/*
 * Shows local files in one QStackedWidget: HTML in a QTextBrowser, XML as a tree of elements and
 * texts, and a missing file as a short notice. Navigate appends a path to the class's own history
 * list, and Display shows the entry at current. GoBack and GoForward only move current, while
 * Navigate first drops the entries after it. Link clicks in the HTML view come back through
 * Navigate and so join the history. LocationName, LocationURL and ShownText read what Display
 * left.
 */
#include "platform/browser/cppwebbrowser.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QUrl>
#include <QXmlStreamReader>
#include <functional>

#include "platform/vcl/description.h"
#include "platform/vcl/qtbridge.h"

namespace {

String PathOf(const String& url) {
    QString u = Q(url);
    // file: URLs become local paths; anything else is taken as a path, and a relative one is
    // resolved against the current directory.
    if (u.startsWith("file:", Qt::CaseInsensitive))
        return S(QUrl(u).toLocalFile());
    return S(QFileInfo(u).absoluteFilePath());
}

bool IsXml(const String& path) {
    return QFileInfo(Q(path)).suffix().compare("xml", Qt::CaseInsensitive) == 0;
}

QString ElementLabel(const QXmlStreamReader& reader) {
    QString label = "<" + reader.name().toString();
    for (const QXmlStreamAttribute& a : reader.attributes())
        label += " " + a.qualifiedName().toString() + "=\"" + a.value().toString() + "\"";
    return label + ">";
}

// Elements become items under their parent element, texts become leaves.
void FillXmlTree(QTreeWidget* tree, QXmlStreamReader& reader) {
    QTreeWidgetItem* parent = nullptr;
    auto add = [&](const QString& text) {
        // Items go under the open element, or at the top level when no element is open.
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, text);
        return item;
    };
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            parent = add(ElementLabel(reader));
        } else if (reader.isEndElement()) {
            if (parent)
                parent = parent->parent();
        } else if (reader.isCharacters() && !reader.isWhitespace()) {
            add(reader.text().toString().trimmed());
        }
    }
    if (reader.hasError()) {
        // A parse error is added as a last top-level item, below whatever was read before it.
        parent = nullptr;
        add("XML error, line " + QString::number(reader.lineNumber()) + ": " +
            reader.errorString());
    }
}

void TreeText(const QTreeWidgetItem* item, int depth, QString& out) {
    out += QString(depth * 2, ' ') + item->text(0) + "\n";
    for (int i = 0; i < item->childCount(); ++i)
        TreeText(item->child(i), depth + 1, out);
}

} // namespace

TCppWebBrowser::TCppWebBrowser(TComponent* Owner)
    : TWinControl(Owner), stack(new QStackedWidget), html(new QTextBrowser), xml(new QTreeWidget) {
    // The browser does not follow links itself; the handler below decides what a click does.
    html->setOpenLinks(false);
    xml->setHeaderHidden(true);
    stack->addWidget(html);
    stack->addWidget(xml);
    SetWidget(stack);
    SetBounds(0, 0, 300, 150);
    QObject::connect(html, &QTextBrowser::anchorClicked, html, [this](const QUrl& url) {
        // Local and relative links resolve against the page shown and go through Navigate, links
        // starting with # only scroll, and any other link is opened by the desktop.
        if (url.isLocalFile() || url.isRelative()) {
            QUrl resolved = html->source().resolved(url);
            if (url.toString().startsWith('#'))
                html->scrollToAnchor(url.fragment());
            else
                Navigate(S(resolved.toLocalFile()));
        } else {
            QDesktopServices::openUrl(url);
        }
    });
}

void TCppWebBrowser::Navigate(const WideString& url) {
    Navigate(WideToUtf8(url));
}

void TCppWebBrowser::Navigate(const String& url) {
    // Going somewhere new after going back discards the forward entries: history [a, b, c] with
    // current 0 becomes [a, d].
    if (current + 1 < static_cast<int>(history.size()))
        history.resize(current + 1);
    history.push_back(PathOf(url));
    current = static_cast<int>(history.size()) - 1;
    Display();
}

void TCppWebBrowser::Refresh() {
    if (current >= 0)
        Display();
}

bool TCppWebBrowser::GoBack() {
    if (current <= 0)
        return false;
    --current;
    Display();
    return true;
}

bool TCppWebBrowser::GoForward() {
    if (current + 1 >= static_cast<int>(history.size()))
        return false;
    ++current;
    Display();
    return true;
}

void TCppWebBrowser::Display() {
    // history[current] must be valid here; Navigate sets current, and Refresh, GoBack and
    // GoForward check it before calling.
    const String& path = history[current];
    if (!QFileInfo(Q(path)).isFile())
        ShowMissing(path);
    else if (IsXml(path))
        ShowXml(path);
    else
        ShowHtml(path);
}

void TCppWebBrowser::ShowHtml(const String& path) {
    QFile file(Q(path));
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    // The widget's own history is cleared because this class keeps its own; the base URL and
    // search path let relative images and links resolve beside the file, and an unreadable file
    // shows as an empty page.
    html->clearHistory();
    html->document()->setBaseUrl(QUrl::fromLocalFile(Q(path)));
    html->setSearchPaths({QFileInfo(Q(path)).absolutePath()});
    html->setHtml(QString::fromUtf8(bytes));
    title = S(html->documentTitle().trimmed());
    stack->setCurrentWidget(html);
}

void TCppWebBrowser::ShowXml(const String& path) {
    xml->clear();
    QFile file(Q(path));
    if (file.open(QIODevice::ReadOnly)) {
        QXmlStreamReader reader(&file);
        FillXmlTree(xml, reader);
    }
    xml->expandAll();
    // With no title, LocationName falls back to the file name.
    title.clear();
    stack->setCurrentWidget(xml);
}

void TCppWebBrowser::ShowMissing(const String& path) {
    html->setHtml("<h3>The page cannot be displayed</h3><p>" + Q(path).toHtmlEscaped() + "</p>");
    title.clear();
    stack->setCurrentWidget(html);
}

String TCppWebBrowser::LocationName() const {
    if (current < 0)
        return "";
    if (!title.empty())
        return title;
    return S(QFileInfo(Q(history[current])).fileName());
}

String TCppWebBrowser::LocationURL() const {
    return current < 0 ? "" : history[current];
}

String TCppWebBrowser::ShownText() const {
    // The tree is written one item per line, indented by two blanks per level.
    if (!ShowsXmlTree())
        return S(html->toPlainText());
    QString out;
    for (int i = 0; i < xml->topLevelItemCount(); ++i)
        TreeText(xml->topLevelItem(i), 0, out);
    return S(out);
}

bool TCppWebBrowser::ShowsXmlTree() const {
    return stack->currentWidget() == xml;
}

void TCppWebBrowser::SetDescribedProperty(const String& prop, const DescValue& v) {
    // These three described properties are ignored here; all others go to TWinControl.
    if (prop == "ControlData" || prop == "Align" || prop == "TabOrder")
        return;
    TWinControl::SetDescribedProperty(prop, v);
}
