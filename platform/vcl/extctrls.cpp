/*
 * Implements the panel, bevel, image, timer and radio group controls over Qt widgets. Each control
 * makes its widget in its constructor and keeps its drawing state in that widget's fields, so a
 * setter writes a field and calls update() to repaint. Each SetDescribedProperty maps
 * window-description properties onto those setters and passes unknown names to its base class; the
 * panel and the image also skip a few names without effect. The radio group keeps its buttons in
 * step with its Items: every edit to the list rebuilds the buttons, and a rebuild or resize lays
 * them out again.
 */
#include "platform/vcl/extctrls.h"

#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>

#include "platform/vcl/description.h"
#include "platform/vcl/frames.h"
#include "platform/vcl/qtbridge.h"
#include "platform/vcl/tabstops.h"

namespace {

// Maps a description identifier to the frame's code: bvNone is 0, bvLowered is 1, and any other
// name, including bvRaised, bvSpace or a misspelling, is 2.
int BevelCode(const String& name) {
    if (name == "bvNone")
        return 0;
    if (name == "bvLowered")
        return 1;
    return 2;
}

// Paints a TImage's picture; both pointers are set by the TImage constructor and point into that
// same TImage, so the view must not outlive it.
class ImageView : public QWidget {
  public:
    const TImage* owner = nullptr;
    TPicture* picture = nullptr;

  protected:
    void paintEvent(QPaintEvent*) override {
        if (picture->Empty())
            return;
        QPainter p(this);
        const QImage& img = picture->Image();
        // Stretch wins over Center: the image is scaled to fill the whole widget.
        if (owner->Stretch()) {
            p.drawImage(rect(), img);
            return;
        }
        QPoint at(0, 0);
        // The offset is half the spare room on each axis, so a 40x20 image in a 100x60 view is
        // drawn at (30, 20); an image larger than the view gets a negative offset and is cropped
        // evenly on both sides.
        if (owner->Center())
            at = QPoint((width() - img.width()) / 2, (height() - img.height()) / 2);
        p.drawImage(at, img);
    }
};

// Items of a radio group: every change rebuilds its buttons.
class RadioItems : public TStringList {
  public:
    explicit RadioItems(TRadioGroup* g) : group(g) {}
    // Each editing override first lets the list change, then rebuilds the group's buttons, so the
    // buttons always match the strings.
    void Put(int i, const String& s) override {
        TStringList::Put(i, s);
        group->RebuildButtons();
    }
    void Insert(int i, const String& s) override {
        TStringList::Insert(i, s);
        group->RebuildButtons();
    }
    void Delete(int i) override {
        TStringList::Delete(i);
        group->RebuildButtons();
    }
    void Clear() override {
        TStringList::Clear();
        group->RebuildButtons();
    }

  private:
    TRadioGroup* group;
};

} // namespace

// ---- TPanel

TPanel::TPanel(TComponent* Owner) : TWinControl(Owner) {
    auto* frame = new PanelFrame;
    frame->setAutoFillBackground(true);
    SetWidget(frame);
    SetBounds(0, 0, 185, 41);
}

void TPanel::SetBevelOuter(TPanelBevel value) {
    // bvSpace is drawn like bvRaised, as code 2.
    static_cast<PanelFrame*>(Widget())->outer = value == bvNone ? 0 : value == bvLowered ? 1 : 2;
    Widget()->update();
}

void TPanel::SetBevelInner(TPanelBevel value) {
    static_cast<PanelFrame*>(Widget())->inner = value == bvNone ? 0 : value == bvLowered ? 1 : 2;
    Widget()->update();
}

void TPanel::TextChanged() {
    static_cast<PanelFrame*>(Widget())->caption = Q(Caption());
    Widget()->update();
}

bool TPanel::HandleWidgetEvent(QEvent* event) {
    // The release is treated as a click first, and the event still goes on to the base handler.
    if (event->type() == QEvent::MouseButtonRelease)
        RunGuarded([this] { Click(); });
    return TWinControl::HandleWidgetEvent(event);
}

void TPanel::SetDescribedProperty(const String& prop, const DescValue& v) {
    auto* frame = static_cast<PanelFrame*>(Widget());
    if (prop == "BevelOuter")
        frame->outer = BevelCode(v.AsIdent());
    else if (prop == "BevelInner")
        frame->inner = BevelCode(v.AsIdent());
    else if (prop == "BevelWidth" || prop == "BorderWidth" || prop == "BorderStyle")
        return;
    else
        TWinControl::SetDescribedProperty(prop, v);
}

// ---- TBevel

TBevel::TBevel(TComponent* Owner) : TControl(Owner) {
    SetWidget(new BevelLine);
    SetBounds(0, 0, 50, 50);
}

void TBevel::SetShape(TBevelShape value) {
    shape = value;
    static_cast<BevelLine*>(Widget())->shape = value;
    Widget()->update();
}

void TBevel::SetStyle(TBevelStyle value) {
    static_cast<BevelLine*>(Widget())->raised = value == bsRaised;
    Widget()->update();
}

void TBevel::SetDescribedProperty(const String& prop, const DescValue& v) {
    if (prop == "Shape") {
        // The order of these names must match TBevelShape, because the index is cast straight to
        // the enum.
        static const char* names[] = {"bsBox",
                                      "bsFrame",
                                      "bsTopLine",
                                      "bsBottomLine",
                                      "bsLeftLine",
                                      "bsRightLine",
                                      "bsSpacer"};
        // A name that is not in the table is ignored silently, and the shape stays as it was.
        for (int i = 0; i < 7; ++i)
            if (v.AsIdent() == names[i])
                SetShape(static_cast<TBevelShape>(i));
    } else if (prop == "Style") {
        // Any value other than bsRaised, including an unknown one, gives the lowered style.
        SetStyle(v.AsIdent() == "bsRaised" ? bsRaised : bsLowered);
    } else {
        TControl::SetDescribedProperty(prop, v);
    }
}

// ---- TPicture and TImage

TPicture::TPicture() : image(new QImage) {}

TPicture::~TPicture() = default;

void TPicture::LoadFromFile(const String& fileName) {
    QFileInfo info(Q(fileName));
    if (!info.isFile() || !info.isReadable())
        throw EFOpenError("Cannot open file \"" + fileName + "\"");
    QString ext = info.suffix().toLower();
    // jpg and jpeg both map to the reader's "jpeg" format; any other suffix is passed through
    // lowercased as the format name.
    QByteArray format = ext == "jpg" || ext == "jpeg" ? "jpeg" : ext.toLatin1();
    QImageReader reader(Q(fileName), format);
    // The format is known from the name: probing every image plugin for it
    // would load them all, which costs a start of the console more than
    // reading the picture.
    reader.setAutoDetectImageFormat(false);
    QImage loaded = reader.read();
    // On failure the previous image is kept and OnChange does not fire.
    if (loaded.isNull())
        throw EInvalidGraphic("Invalid picture in \"" + fileName + "\"");
    *image = loaded.convertToFormat(QImage::Format_RGB32);
    if (OnChange)
        OnChange();
}

int TPicture::Width() const {
    return image->width();
}

int TPicture::Height() const {
    return image->height();
}

bool TPicture::Empty() const {
    return image->isNull();
}

TImage::TImage(TComponent* Owner) : TControl(Owner) {
    auto* view = new ImageView;
    view->owner = this;
    view->picture = &picture;
    SetWidget(view);
    SetBounds(0, 0, 105, 105);
    // The change callback is connected last, so a load always resizes (with AutoSize) and repaints
    // through PictureChanged.
    picture.OnChange = [this] { PictureChanged(); };
}

void TImage::PictureChanged() {
    // AutoSize keeps the current position and takes the picture's size; an empty picture leaves
    // the bounds unchanged.
    if (autoSize && !picture.Empty())
        SetBounds(left, top, picture.Width(), picture.Height());
    Widget()->update();
}

void TImage::SetAutoSize(bool value) {
    autoSize = value;
    PictureChanged();
}

void TImage::SetStretch(bool value) {
    stretch = value;
    Widget()->update();
}

void TImage::SetCenter(bool value) {
    center = value;
    Widget()->update();
}

bool TImage::HandleWidgetEvent(QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease)
        RunGuarded([this] { Click(); });
    return TControl::HandleWidgetEvent(event);
}

void TImage::SetDescribedProperty(const String& prop, const DescValue& v) {
    if (prop == "Picture.FileName") {
        // A load failure is swallowed on purpose, so a missing file never stops the form from
        // loading.
        try {
            picture.LoadFromFile(v.AsText());
        } catch (const Exception&) {
            // Artwork missing from the program directory: the image stays empty.
        }
    } else if (prop == "AutoSize")
        SetAutoSize(v.AsBool());
    else if (prop == "Stretch")
        SetStretch(v.AsBool());
    else if (prop == "Center")
        SetCenter(v.AsBool());
    else if (prop == "Transparent" || prop == "Proportional")
        return;
    else
        TControl::SetDescribedProperty(prop, v);
}

// ---- TTimer

TTimer::TTimer(TComponent* Owner) : TComponent(Owner), timer(new QTimer) {
    EnsureQtApplication();
    // The timer is the connection's context object, so the connection ends when the destructor
    // deletes the timer.
    QObject::connect(timer, &QTimer::timeout, timer, [this] {
        if (OnTimer)
            RunGuarded([this] { OnTimer(this); });
    });
    Restart();
}

TTimer::~TTimer() {
    delete timer;
}

// Stopping first makes each change restart the count from zero; an interval of zero or less leaves
// the timer stopped even when it is enabled.
void TTimer::Restart() {
    timer->stop();
    if (enabled && interval > 0)
        timer->start(interval);
}

void TTimer::SetEnabled(bool value) {
    enabled = value;
    Restart();
}

void TTimer::SetInterval(int value) {
    interval = value;
    Restart();
}

void TTimer::SetDescribedProperty(const String& prop, const DescValue& v) {
    if (prop == "Enabled")
        SetEnabled(v.AsBool());
    else if (prop == "Interval")
        SetInterval(v.AsInt());
    else
        TComponent::SetDescribedProperty(prop, v);
}

void TTimer::SetDescribedEvent(const String& event, const std::any& handler) {
    if (event == "OnTimer")
        OnTimer = DescribedHandler<TNotifyEvent>(handler, event);
    else
        TComponent::SetDescribedEvent(event, handler);
}

// ---- TRadioGroup

TRadioGroup::TRadioGroup(TComponent* Owner) : TWinControl(Owner) {
    SetWidget(new GroupFrame);
    // RadioItems holds a pointer back to this group, so edits to Items can rebuild the buttons.
    items.reset(new RadioItems(this));
    SetBounds(0, 0, 185, 105);
}

TRadioGroup::~TRadioGroup() = default;

void TRadioGroup::TextChanged() {
    static_cast<GroupFrame*>(Widget())->title = Q(Caption());
    Widget()->update();
}

void TRadioGroup::RebuildButtons() {
    // The selection is clamped to the new count: with itemIndex 4 and 3 items, keep is 2, and with
    // no items left keep is -1.
    int keep = itemIndex < items->Count() ? itemIndex : items->Count() - 1;
    // updating stays set while the old buttons are deleted and the kept one is checked, so
    // ButtonChecked ignores those toggles and Click does not run.
    updating = true;
    for (QWidget* b : buttons)
        delete b;
    buttons.clear();
    for (int i = 0; i < items->Count(); ++i) {
        auto* b = new QRadioButton(Q(items->Strings(i)), Widget());
        // Each button captures its own index; only a toggle to checked reports a selection.
        QObject::connect(b, &QRadioButton::toggled, b, [this, i](bool on) {
            if (on)
                RunGuarded([this, i] { ButtonChecked(i); });
        });
        b->setEnabled(Enabled());
        FollowGroupArrows(b);
        b->show();
        buttons.push_back(b);
    }
    itemIndex = keep;
    if (keep >= 0)
        static_cast<QRadioButton*>(buttons[keep])->setChecked(true);
    updating = false;
    ArrangeButtons();
}

void TRadioGroup::ArrangeButtons() {
    if (buttons.empty())
        return;
    QFontMetrics fm(Widget()->font());
    int count = static_cast<int>(buttons.size());
    // Buttons fill the columns top to bottom: 5 items in 2 columns give 3 rows, with items 0-2 in
    // the first column and 3-4 in the second.
    int cols = std::max(1, columns);
    int rows = (count + cols - 1) / cols;
    int buttonWidth = (width - 10) / cols;
    // Room below the caption line is split evenly between the rows, and the leftover pixels are
    // shared above and below. For example, with height 105 and a font height of 13, room is 87,
    // each row is 29 pixels and the first row starts at 14.
    int room = height - fm.height() - 5;
    int buttonHeight = room / rows;
    int topMargin = fm.height() + 1 + (room % rows) / 2;
    for (int i = 0; i < count; ++i) {
        int col = i / rows, row = i % rows;
        buttons[i]->setGeometry(
            col * buttonWidth + 8, row * buttonHeight + topMargin, buttonWidth - 8, buttonHeight);
    }
}

void TRadioGroup::ButtonChecked(int index) {
    // Ignores toggles made during a rebuild and repeats of the current item, so Click runs once
    // for each real change.
    if (updating || index == itemIndex)
        return;
    itemIndex = index;
    Click();
}

void TRadioGroup::SetItemIndex(int value) {
    int count = static_cast<int>(buttons.size());
    // Out-of-range values are clamped: with 3 buttons, 7 becomes 2 and -5 becomes -1.
    if (value < -1)
        value = -1;
    if (value >= count)
        value = count - 1;
    if (value == itemIndex)
        return;
    if (value == -1) {
        updating = true;
        for (QWidget* b : buttons) {
            auto* r = static_cast<QRadioButton*>(b);
            // An auto-exclusive button cannot be unchecked directly, so exclusivity is turned off
            // around each uncheck.
            r->setAutoExclusive(false);
            r->setChecked(false);
            r->setAutoExclusive(true);
        }
        itemIndex = -1;
        updating = false;
        return;
    }
    {
        // The toggle signal is blocked so that the button's handler does not run; ButtonChecked is
        // then called directly, once, to update itemIndex and run Click.
        QSignalBlocker quiet(buttons[value]);
        static_cast<QRadioButton*>(buttons[value])->setChecked(true);
    }
    ButtonChecked(value);
}

void TRadioGroup::SetColumns(int value) {
    columns = std::max(1, value);
    ArrangeButtons();
}

void TRadioGroup::SetBounds(int l, int t, int w, int h) {
    TWinControl::SetBounds(l, t, w, h);
    ArrangeButtons();
}

void TRadioGroup::SetEnabled(bool value) {
    TWinControl::SetEnabled(value);
    for (QWidget* b : buttons)
        b->setEnabled(value);
}

void TRadioGroup::SetDescribedProperty(const String& prop, const DescValue& v) {
    if (prop == "Items.Strings") {
        // Clearing leaves the group with no selection, and each added string rebuilds the buttons
        // again.
        items->Clear();
        for (const String& s : v.AsList())
            items->Add(s);
    } else if (prop == "ItemIndex")
        SetItemIndex(v.AsInt());
    else if (prop == "Columns")
        SetColumns(v.AsInt());
    else
        TWinControl::SetDescribedProperty(prop, v);
}
