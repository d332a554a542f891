// Inside the layer only: the Qt side of the framework's classes.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include "platform/vcl/controls.h"

QWidget* WidgetOf(const TControl* control);
TControl* ControlOf(const QWidget* widget);  // the control a widget belongs to
QString Q(const String& text);
String S(const QString& text);
QColor ToQColor(TColor color);
QFont ToQFont(const TFont& font);
// Creates the Qt application on first use (tests need no explicit start).
void EnsureQtApplication();
