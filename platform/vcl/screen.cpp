/*
 * Gives the primary screen's full size and work area, creating the Qt application on the first
 * query. Every call reads the geometry anew, so the values follow changes to the screen.
 */
#include "platform/vcl/screen.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

#include "platform/vcl/qtbridge.h"

namespace {

QRect Whole() {
    EnsureQtApplication();
    return QGuiApplication::primaryScreen()->geometry();
}

QRect WorkArea() {
    EnsureQtApplication();
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// A single instance, reached only through the constant Screen pointer.
TScreen TheScreen;

} // namespace

TScreen* const Screen = &TheScreen;

int TScreen::Width() const {
    return Whole().width();
}

int TScreen::Height() const {
    return Whole().height();
}

int TScreen::WorkAreaLeft() const {
    return WorkArea().x();
}

int TScreen::WorkAreaTop() const {
    return WorkArea().y();
}

int TScreen::WorkAreaWidth() const {
    return WorkArea().width();
}

int TScreen::WorkAreaHeight() const {
    return WorkArea().height();
}
