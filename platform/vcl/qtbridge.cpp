/*
 * Bridges the framework's controls and values to Qt. It turns text bytes, colours and fonts into
 * Qt's forms, and it creates the single QApplication with the framework's style, palette and font.
 * Q decodes bytes as UTF-8 and falls back to a Windows-1252 table, and S encodes back as UTF-8, so
 * SurvivesWidgets tells which texts come back unchanged. ControlOf goes from a widget up through
 * its parents to the first one tagged with a control pointer.
 */
#include "platform/vcl/qtbridge.h"

#include <QApplication>
#include <QPalette>
#include <QStringDecoder>
#include <QWidget>
#include <cmath>
#include <map>

#include "platform/vcl/frameworkstyle.h"

namespace {

// Disabled text is grey, and a disabled base takes the face colour, so a disabled entry field
// blends with the form behind it.
QPalette FrameworkPalette() {
    QPalette p;
    QColor face(212, 208, 200);
    p.setColor(QPalette::Window, face);
    p.setColor(QPalette::Button, face);
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::WindowText, Qt::black);
    p.setColor(QPalette::ButtonText, Qt::black);
    p.setColor(QPalette::Text, Qt::black);
    p.setColor(QPalette::Highlight, QColor(10, 36, 106));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(128, 128, 128));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(128, 128, 128));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(128, 128, 128));
    p.setColor(QPalette::Disabled, QPalette::Base, face);
    return p;
}

// Installed families standing in for the ones the windows name, chosen
// for metrics close to the originals at the designed sizes.
QString Family(const String& name) {
    // The keys are lower case because the lookup lowers the name first. A name that is not listed
    // goes to Qt unchanged.
    static const std::map<String, QString> map = {{"ms sans serif", "Liberation Sans"},
                                                  {"microsoft sans serif", "Liberation Sans"},
                                                  {"arial", "Liberation Sans"},
                                                  {"tahoma", "Liberation Sans"},
                                                  {"lucida console", "DejaVu Sans Mono"},
                                                  {"courier new", "Liberation Mono"},
                                                  {"courier", "Liberation Mono"},
                                                  {"times new roman", "Liberation Serif"}};
    auto it = map.find(LowerCase(name));
    return it == map.end() ? Q(name) : it->second;
}

// Windows-1252 from 0x80 to 0x9F; its five unassigned bytes keep their code.
const char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Bytes below 0x80 and from 0xA0 upward become the code point of the same value. Only 0x80 to 0x9F
// are looked up, at index c - 0x80; for example, byte 0x85 takes entry 5.
QString FromCp1252(const String& text) {
    QString out;
    out.reserve(static_cast<qsizetype>(text.size()));
    for (unsigned char c : text)
        out += QChar(c >= 0x80 && c < 0xA0 ? kCp1252High[c - 0x80] : c);
    return out;
}

} // namespace

// Texts are UTF-8, the port's ANSI code page; a text that is not (a settings
// file of the original platform) is read as that platform's Windows-1252.
QString Q(const String& text) {
    // Stateless, so every call decodes afresh. ConvertInitialBom keeps a leading byte-order mark
    // in the text, so S gives those bytes back.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString decoded = utf8(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    // One invalid UTF-8 sequence anywhere sends the whole text through Windows-1252, not only the
    // bad bytes.
    return utf8.hasError() ? FromCp1252(text) : decoded;
}

String S(const QString& text) {
    return text.toUtf8().toStdString();
}

// False whenever the text is not valid UTF-8, because S always produces valid UTF-8.
bool SurvivesWidgets(const String& text) {
    return S(Q(text)) == text;
}

// Four system colours have fixed values that match the palette. Any other value is read with red
// in the low byte, green in the next and blue in the third; for example, 0x0000FF gives pure red.
QColor ToQColor(TColor color) {
    switch (color) {
    case clBtnFace:
        return QColor(212, 208, 200);
    case clWindow:
        return Qt::white;
    case clWindowText:
        return Qt::black;
    case clHighlight:
        return QColor(10, 36, 106);
    default:
        return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    }
}

QFont ToQFont(const TFont& font) {
    QFont f(Family(font.Name()));
    // A negative height is used directly as the pixel size. A positive one is cut to 85 percent
    // and rounded, with a minimum of 1; for example, 13 gives lround(11.05) = 11 pixels.
    int h = font.Height();
    // A positive height counts the cell with its internal leading.
    f.setPixelSize(h < 0 ? -h : std::max(1, static_cast<int>(std::lround(h * 0.85))));
    f.setBold(font.Style() & fsBold);
    f.setItalic(font.Style() & fsItalic);
    f.setUnderline(font.Style() & fsUnderline);
    f.setStrikeOut(font.Style() & fsStrikeOut);
    f.setStyleStrategy(QFont::PreferAntialias);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

// Returns at once if any QApplication already exists, so the style, palette and font below are
// applied only when this function creates the application.
void EnsureQtApplication() {
    if (QApplication::instance())
        return;
    // QApplication keeps references to argc and argv, so they must outlive it; static storage does
    // that.
    static int argc = 1;
    static char arg0[] = "velk";
    static char* argv[] = {arg0, nullptr};
    // The application is not deleted here and lasts until the process ends.
    new QApplication(argc, argv);
    QApplication::setStyle(NewFrameworkStyle());
    QApplication::setPalette(FrameworkPalette());
    QApplication::setFont(ToQFont(TFont()));
    // Closing the last window does not end the application, so a later form can still show.
    QApplication::setQuitOnLastWindowClosed(false);
}

// A null control gives a null widget.
QWidget* WidgetOf(const TControl* control) {
    return control ? control->widget : nullptr;
}

// Looks at the widget itself first and then at each ancestor, so a child inside a control's widget
// maps to that control. Returns null when no widget in the chain has the vclControl property.
TControl* ControlOf(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        QVariant v = w->property("vclControl");
        if (v.isValid())
            return static_cast<TControl*>(v.value<void*>());
    }
    return nullptr;
}
