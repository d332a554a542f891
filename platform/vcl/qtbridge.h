// Inside the layer only: the Qt side of the framework's classes.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <functional>

#include "platform/vcl/controls.h"

QWidget* WidgetOf(const TControl* control);
TControl* ControlOf(const QWidget* widget); // the control a widget belongs to
// Bytes to a widget's text and back: UTF-8, or for bytes that are not valid
// UTF-8 the original platform's Windows-1252, which S then gives as UTF-8.
QString Q(const String& text);
String S(const QString& text);
// True when S(Q(text)) gives the text's bytes again.
bool SurvivesWidgets(const String& text);
QColor ToQColor(TColor color);
QFont ToQFont(const TFont& font);
// Runs a handler the user's action raised: an exception of the framework's
// family ends in the application's standard display instead of unwinding
// through Qt. Handlers that code raises run unguarded, so the exception
// reaches the code that set the state.
void RunGuarded(const std::function<void()>& action);
// Creates the Qt application on first use (tests need no explicit start).
void EnsureQtApplication();
