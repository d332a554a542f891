#include "platform/vcl/tabstops.h"

#include <QApplication>
#include <QKeyEvent>
#include <QRadioButton>
#include <algorithm>
#include <vector>

#include "platform/vcl/forms.h"
#include "platform/vcl/formwindow.h"
#include "platform/vcl/qtbridge.h"

namespace {

bool ExclusiveRadio(const QWidget* widget) {
    auto* radio = qobject_cast<const QRadioButton*>(widget);
    return radio && radio->autoExclusive();
}

// Qt takes Tab from every button of a group but the one that had the focus
// last; the group's stop is found here instead.
bool TakesTab(const QWidget* widget) {
    if (ExclusiveRadio(widget))
        return widget->focusPolicy() != Qt::NoFocus;
    return widget->focusPolicy() & Qt::TabFocus;
}

QWidget* FocusTarget(QWidget* widget) {
    while (widget->focusProxy())
        widget = widget->focusProxy();
    return widget;
}

// The control's own widget as a place in the order (a page that takes no
// focus still has one), then the widgets inside it that Tab can reach and
// that belong to no control of their own.
void AddOwnWidgets(const TControl& control, std::vector<QWidget*>& order) {
    QWidget* own = WidgetOf(&control);
    if (!own)
        return;
    order.push_back(own);
    for (QWidget* widget : own->findChildren<QWidget*>()) {
        QWidget* target = FocusTarget(widget);
        // A combo box's list is a window of its own.
        if (ControlOf(widget) != &control || target->window() != own->window() || !TakesTab(target))
            continue;
        if (std::find(order.begin(), order.end(), target) == order.end())
            order.push_back(target);
    }
}

void AddInOrder(const TWinControl& control, std::vector<QWidget*>& order) {
    AddOwnWidgets(control, order);
    for (int i = 0; i < control.ControlCount(); ++i)
        if (auto* child = dynamic_cast<const TWinControl*>(control.Controls(i)))
            AddInOrder(*child, order);
}

bool Usable(const QWidget* widget) {
    return widget->isEnabled() && widget->isVisibleTo(widget->window());
}

// The radio buttons that check one another: those of one parent.
std::vector<QRadioButton*> GroupOf(QRadioButton* radio) {
    std::vector<QRadioButton*> group;
    for (QObject* sibling : radio->parent()->children()) {
        auto* other = qobject_cast<QRadioButton*>(sibling);
        if (ExclusiveRadio(other) && Usable(other))
            group.push_back(other);
    }
    return group;
}

bool IsTabStop(QWidget* widget) {
    if (!TakesTab(widget) || widget->focusProxy() || !Usable(widget))
        return false;
    auto* radio = qobject_cast<QRadioButton*>(widget);
    if (!ExclusiveRadio(widget) || radio->isChecked())
        return true;
    std::vector<QRadioButton*> group = GroupOf(radio);
    bool anyChecked = std::any_of(
        group.begin(), group.end(), [](QRadioButton* other) { return other->isChecked(); });
    return !anyChecked && group.front() == radio;
}

class GroupArrows : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        int step = StepOf(key->key());
        if (step == 0 || (key->modifiers() & ~Qt::KeypadModifier))
            return false;
        std::vector<QRadioButton*> group = GroupOf(static_cast<QRadioButton*>(watched));
        auto at = std::find(group.begin(), group.end(), watched);
        if (at == group.end() || group.size() < 2)
            return true;
        int count = static_cast<int>(group.size());
        QRadioButton* next = group[((at - group.begin()) + step + count) % count];
        next->setFocus(step < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        next->click();
        return true;
    }

  private:
    static int StepOf(int key) {
        if (key == Qt::Key_Up || key == Qt::Key_Left)
            return -1;
        return key == Qt::Key_Down || key == Qt::Key_Right ? 1 : 0;
    }
};

// Where from stands in the order: itself, or the nearest widget around it.
int PositionOf(const std::vector<QWidget*>& order, QWidget* from) {
    for (QWidget* widget = from ? FocusTarget(from) : nullptr; widget;
         widget = widget->parentWidget()) {
        auto at = std::find(order.begin(), order.end(), widget);
        if (at != order.end())
            return static_cast<int>(at - order.begin());
    }
    return -1;
}

} // namespace

QWidget* NextTabStop(const TWinControl& root, QWidget* from, bool forward) {
    std::vector<QWidget*> order;
    AddInOrder(root, order);
    int count = static_cast<int>(order.size());
    if (count == 0)
        return nullptr;
    int start = PositionOf(order, from);
    if (start < 0)
        start = forward ? -1 : count;
    for (int step = 1; step <= count; ++step) {
        int i = ((start + (forward ? step : -step)) % count + count) % count;
        if (IsTabStop(order[i]))
            return order[i];
    }
    return nullptr;
}

void FollowGroupArrows(QRadioButton* button) {
    button->installEventFilter(new GroupArrows(button));
}

QWidget* FirstTabStop(const TWinControl& root) {
    return NextTabStop(root, nullptr, true);
}

// Tab and Shift+Tab anywhere in the window, and the arrow keys on buttons
// that belong to no group, come here.
bool FormWindow::focusNextPrevChild(bool next) {
    if (form->Destroying())
        return QWidget::focusNextPrevChild(next);
    QWidget* target = NextTabStop(*form, focusWidget(), next);
    if (!target)
        return false;
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

// Each showing starts on the control the description makes active, or else
// on the first stop.
void TForm::FocusOpeningControl() {
    QWidget* target = designedActive ? FirstTabStop(*designedActive) : nullptr;
    if (!target)
        target = FirstTabStop(*this);
    if (target)
        target->setFocus(Qt::ActiveWindowFocusReason);
}
