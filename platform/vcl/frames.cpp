/*
 * Paints three framed widgets in a two-tone shadow and light scheme: a group box outline with its
 * title set into the top edge, a panel with optional outer and inner bevels and a centred caption,
 * and a bevel drawn as a box, an etched frame or a two-pixel line on one side. Edge draws one
 * bevel, light on the top and left and shadow on the bottom and right when raised, reversed when
 * lowered.
 */
#include "platform/vcl/frames.h"

#include <QPainter>

namespace {

const QColor kShadow(128, 128, 128);
const QColor kLight(255, 255, 255);

void Edge(QPainter& p, QRect r, bool raised) {
    p.setPen(raised ? kLight : kShadow);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(raised ? kShadow : kLight);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

} // namespace

void GroupFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QFontMetrics fm(font());
    // The outline starts half a text height down, so its top line runs through the middle of the
    // title.
    int y = fm.height() / 2;
    // Two pixels are kept free on the right and bottom for the light copy offset by one pixel,
    // which gives the etched look.
    QRect r(0, y, width() - 2, height() - y - 2);
    p.setPen(kShadow);
    p.drawRect(r);
    p.setPen(kLight);
    p.drawRect(r.translated(1, 1));
    if (title.isEmpty())
        return;
    QRect text(8, 0, fm.horizontalAdvance(title), fm.height());
    // Filling the title's box with the window colour hides the outline behind the text, which
    // starts 8 pixels in.
    p.fillRect(text, palette().color(QPalette::Window));
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, title);
}

void PanelFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QRect r = rect().adjusted(0, 0, -1, -1);
    if (outer) {
        // An outer value of 2 is raised and 1 lowered; the one-pixel shrink afterwards puts any
        // inner bevel just inside it.
        Edge(p, r, outer == 2);
        r.adjust(1, 1, -1, -1);
    }
    if (inner)
        Edge(p, r, inner == 2);
    if (caption.isEmpty())
        return;
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(rect(), Qt::AlignCenter, caption);
}

void BevelLine::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QRect r = rect().adjusted(0, 0, -1, -1);
    QColor first = raised ? kLight : kShadow;
    QColor second = raised ? kShadow : kLight;
    switch (shape) {
    case 0: // box
        Edge(p, r, raised);
        break;
    case 1: // frame: an etched double line
        p.setPen(first);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(second);
        p.drawRect(r.adjusted(1, 1, 0, 0));
        break;
    case 2: // top line
        p.setPen(first);
        p.drawLine(0, 0, width(), 0);
        p.setPen(second);
        p.drawLine(0, 1, width(), 1);
        break;
    case 3: // bottom line
        p.setPen(first);
        p.drawLine(0, height() - 2, width(), height() - 2);
        p.setPen(second);
        p.drawLine(0, height() - 1, width(), height() - 1);
        break;
    case 4: // left line
        p.setPen(first);
        p.drawLine(0, 0, 0, height());
        p.setPen(second);
        p.drawLine(1, 0, 1, height());
        break;
    case 5: // right line
        p.setPen(first);
        p.drawLine(width() - 2, 0, width() - 2, height());
        p.setPen(second);
        p.drawLine(width() - 1, 0, width() - 1, height());
        break;
    // Shape values other than 0 to 5 draw nothing.
    default:
        break;
    }
}
