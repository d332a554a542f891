/*
 * Buttons that carry glyphs. BuiltInGlyph paints a fixed set of named 16 by 16 icons, or loads any
 * other name as an image file, and both button classes put the result on their Qt widget. A
 * TBitBtn kind sets the default or cancel role, the modal result, the glyph and a caption if none
 * is set. The description loader maps Kind and Glyph, ignores layout properties and passes the
 * rest to the base class. TSpeedButton wraps a tool button that never takes focus and runs its
 * click guarded.
 */
#include "platform/vcl/buttons.h"

#include <QFileInfo>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>

#include "platform/vcl/description.h"
#include "platform/vcl/qtbridge.h"

namespace {

void DrawArrow(QPainter& p, bool left) {
    // Points on the 16 by 16 grid: the tip at x 3 or 13, the shaft from y 6 to 10.
    QPolygon arrow;
    if (left)
        arrow << QPoint(3, 8) << QPoint(9, 2) << QPoint(9, 6) << QPoint(13, 6) << QPoint(13, 10)
              << QPoint(9, 10) << QPoint(9, 14);
    else
        arrow << QPoint(13, 8) << QPoint(7, 2) << QPoint(7, 6) << QPoint(3, 6) << QPoint(3, 10)
              << QPoint(7, 10) << QPoint(7, 14);
    p.setBrush(QColor(0, 128, 0));
    p.setPen(QColor(0, 80, 0));
    p.drawPolygon(arrow);
}

void DrawEnvelope(QPainter& p) {
    p.setPen(QColor(60, 60, 60));
    p.setBrush(QColor(255, 255, 220));
    p.drawRect(1, 3, 13, 9);
    p.drawLine(1, 3, 8, 9);
    p.drawLine(15, 3, 8, 9);
}

void DrawFolder(QPainter& p) {
    p.setPen(QColor(128, 96, 0));
    p.setBrush(QColor(255, 220, 100));
    p.drawRect(1, 4, 13, 9);
    p.drawRect(1, 2, 5, 2);
}

void DrawCircleArrows(QPainter& p) {
    p.setPen(QPen(QColor(0, 0, 160), 2));
    // Qt arcs take sixteenths of a degree: 300 degrees starting at 30, leaving a gap where the
    // head is drawn next.
    p.drawArc(3, 3, 10, 10, 30 * 16, 300 * 16);
    p.setBrush(QColor(0, 0, 160));
    p.drawPolygon(QPolygon() << QPoint(11, 1) << QPoint(14, 5) << QPoint(10, 6));
}

// Small pictures for the buttons, drawn rather than shipped.
QIcon BuiltInGlyph(const String& name) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Names pair up, so "ok" and "apply" share the check mark and "cancel" and "clear" the cross.
    if (name == "ok" || name == "apply") {
        p.setPen(QPen(QColor(0, 128, 0), 2.5));
        p.drawPolyline(QPolygon() << QPoint(3, 8) << QPoint(6, 12) << QPoint(13, 3));
    } else if (name == "cancel" || name == "clear") {
        p.setPen(QPen(QColor(200, 0, 0), 2.5));
        p.drawLine(4, 4, 12, 12);
        p.drawLine(12, 4, 4, 12);
    } else if (name == "help") {
        p.setPen(QColor(0, 0, 160));
        QFont f("Liberation Sans");
        f.setPixelSize(14);
        f.setBold(true);
        p.setFont(f);
        p.drawText(pm.rect(), Qt::AlignCenter, "?");
    } else if (name == "add" || name == "remove") {
        // Both names draw the horizontal bar; only "add" gets the vertical stroke, and the colours
        // differ.
        p.setPen(QPen(name == "add" ? QColor(0, 128, 0) : QColor(200, 0, 0), 3));
        p.drawLine(3, 8, 13, 8);
        if (name == "add")
            p.drawLine(8, 3, 8, 13);
    } else if (name == "mail") {
        DrawEnvelope(p);
    } else if (name == "run") {
        p.setBrush(QColor(0, 160, 0));
        p.setPen(QColor(0, 96, 0));
        p.drawPolygon(QPolygon() << QPoint(4, 2) << QPoint(13, 8) << QPoint(4, 14));
    } else if (name == "update") {
        DrawCircleArrows(p);
    } else if (name == "back" || name == "forward") {
        DrawArrow(p, name == "back");
    } else if (name == "folder") {
        DrawFolder(p);
    } else {
        // Any other name is taken as an image file path; painting on pm ends, and a file that does
        // not load gives an empty icon.
        p.end();
        QPixmap file(Q(name));
        return file.isNull() ? QIcon() : QIcon(file);
    }
    return QIcon(pm);
}

} // namespace

TBitBtn::TBitBtn(TComponent* Owner) : TButton(Owner) {}

void TBitBtn::SetKind(TBitBtnKind value) {
    kind = value;
    switch (value) {
    case bkOK:
        SetDefault(true);
        SetModalResult(mrOk);
        SetGlyph("ok");
        // The caption is set only when empty, so one given before the kind is kept.
        if (Caption().empty())
            SetCaption("OK");
        break;
    case bkCancel:
        SetCancel(true);
        SetModalResult(mrCancel);
        SetGlyph("cancel");
        if (Caption().empty())
            SetCaption("Cancel");
        break;
    case bkHelp:
        SetGlyph("help");
        if (Caption().empty())
            SetCaption("Help");
        break;
    // bkYes and bkNo set no caption; bkClose and bkCustom only record the kind.
    case bkYes:
        SetDefault(true);
        SetModalResult(mrYes);
        SetGlyph("ok");
        break;
    case bkNo:
        SetCancel(true);
        SetModalResult(mrNo);
        SetGlyph("cancel");
        break;
    default:
        break;
    }
}

void TBitBtn::SetGlyph(const String& name) {
    Button()->setIcon(BuiltInGlyph(name));
    Button()->setIconSize(QSize(16, 16));
}

void TBitBtn::SetDescribedProperty(const String& prop, const DescValue& v) {
    if (prop == "Kind") {
        static const std::pair<const char*, TBitBtnKind> names[] = {{"bkCustom", bkCustom},
                                                                    {"bkOK", bkOK},
                                                                    {"bkCancel", bkCancel},
                                                                    {"bkHelp", bkHelp},
                                                                    {"bkYes", bkYes},
                                                                    {"bkNo", bkNo},
                                                                    {"bkClose", bkClose}};
        // An identifier not in the table changes nothing and raises no error.
        for (const auto& n : names)
            if (v.AsIdent() == n.first)
                SetKind(n.second);
    } else if (prop == "Glyph")
        SetGlyph(v.AsText());
    else if (prop == "NumGlyphs" || prop == "Layout" || prop == "Spacing" || prop == "Margin")
        return;
    else
        TButton::SetDescribedProperty(prop, v);
}

TSpeedButton::TSpeedButton(TComponent* Owner) : TControl(Owner), tool(new QToolButton) {
    // With no focus policy, clicking the button leaves keyboard focus where it was.
    tool->setFocusPolicy(Qt::NoFocus);
    tool->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    SetWidget(tool);
    SetBounds(0, 0, 23, 22);
    // Click runs through RunGuarded, so a std::exception from the handler is shown in a message
    // box instead of leaving the Qt slot.
    QObject::connect(
        tool, &QToolButton::clicked, tool, [this] { RunGuarded([this] { Click(); }); });
}

void TSpeedButton::SetGlyph(const String& name) {
    tool->setIcon(BuiltInGlyph(name));
    tool->setIconSize(QSize(16, 16));
}

void TSpeedButton::SetFlat(bool value) {
    tool->setAutoRaise(value);
}

void TSpeedButton::TextChanged() {
    tool->setText(Q(Caption()));
    // With no caption only the icon is shown, so no room is kept for text.
    tool->setToolButtonStyle(Caption().empty() ? Qt::ToolButtonIconOnly
                                               : Qt::ToolButtonTextBesideIcon);
}

void TSpeedButton::SetDescribedProperty(const String& prop, const DescValue& v) {
    if (prop == "Glyph")
        SetGlyph(v.AsText());
    else if (prop == "Flat")
        SetFlat(v.AsBool());
    else if (prop == "NumGlyphs" || prop == "Layout" || prop == "Spacing")
        return;
    else
        TControl::SetDescribedProperty(prop, v);
}
