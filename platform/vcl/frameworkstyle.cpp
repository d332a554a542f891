#include "platform/vcl/frameworkstyle.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>

namespace {

class FrameworkStyle : public QProxyStyle {
  public:
    FrameworkStyle() : QProxyStyle(QStyleFactory::create("Fusion")) {}

    int styleHint(StyleHint hint,
                  const QStyleOption* option,
                  const QWidget* widget,
                  QStyleHintReturn* ret) const override {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }

    void drawPrimitive(PrimitiveElement element,
                       const QStyleOption* option,
                       QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_FrameFocusRect) {
            DrawDottedFocus(*option, *painter);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        if (element == PE_Frame && (option->state & State_HasFocus) &&
            qobject_cast<const QAbstractScrollArea*>(widget))
            DrawFocusFrame(*option, *painter);
    }

    // Fusion's buttons show the focus only as the outline it gives the
    // default button too, and the tabs of a focused tab bar not at all.
    void drawControl(ControlElement element,
                     const QStyleOption* option,
                     QPainter* painter,
                     const QWidget* widget) const override {
        QProxyStyle::drawControl(element, option, painter, widget);
        bool button = element == CE_PushButtonLabel && (option->state & State_HasFocus);
        bool tab = element == CE_TabBarTabLabel && (option->state & State_Selected) && widget &&
                   widget->hasFocus();
        if (!button && !tab)
            return;
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(*option);
        focus.rect = button ? subElementRect(SE_PushButtonFocusRect, option, widget)
                            : AroundText(subElementRect(SE_TabBarTabText, option, widget),
                                         option->fontMetrics.height());
        DrawDottedFocus(focus, *painter);
    }

  private:
    // Round the current tab's line of text.
    static QRect AroundText(const QRect& area, int textHeight) {
        int height = textHeight + 4;
        return QRect(area.left() - 4, area.center().y() - height / 2 + 1, area.width() + 8, height);
    }

    // Fusion draws a faint glow, and only once the keyboard has been used;
    // on the default button it looks like nothing at all. The dots are
    // light on a highlighted item, dark elsewhere.
    static void DrawDottedFocus(const QStyleOption& option, QPainter& painter) {
        const auto* focus = qstyleoption_cast<const QStyleOptionFocusRect*>(&option);
        bool onDark =
            focus && focus->backgroundColor.isValid() && focus->backgroundColor.lightness() < 128;
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(onDark ? Qt::white : Qt::black, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(option.rect.adjusted(0, 0, -1, -1));
        painter.restore();
    }

    static void DrawFocusFrame(const QStyleOption& option, QPainter& painter) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(option.palette.color(QPalette::Highlight));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(option.rect.adjusted(0, 0, -1, -1));
        painter.restore();
    }
};

} // namespace

QStyle* NewFrameworkStyle() {
    return new FrameworkStyle;
}
