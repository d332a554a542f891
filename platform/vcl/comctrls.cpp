/*
 * Wraps Qt widgets as framework controls: a tab widget holding tab sheets, a date-time edit, a
 * progress bar, and a painted view that plays a decoded AVI clip. Each constructor creates its Qt
 * widget, hands it to SetWidget and sets default bounds. Described properties are matched by name;
 * some are ignored, and the rest go to the base class. Sheets join a page control through
 * SetParent, which keeps the control's sheet list and the tab widget's tabs in step. The animation
 * keeps its frame index in the control, and the view reads it through a pointer. A timer and an
 * elapsed clock drive the animation, and each paint also catches up with the clock.
 */
#include "platform/vcl/comctrls.h"

#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "platform/vcl/aviformat.h"
#include "platform/vcl/description.h"
#include "platform/vcl/qtbridge.h"

// The decoded frames of a clip.
class AviClip {
  public:
    AviMovie movie;
    std::vector<QImage> images;
    // Turns each frame into an RGB32 image, so images[i] belongs to movie.frames[i]. Row y of the
    // image is taken from the frame's pixels starting at index y*width, so a frame is read as
    // packed rows of width 32-bit pixels.
    void Build() {
        for (const auto& f : movie.frames) {
            QImage img(movie.width, movie.height, QImage::Format_RGB32);
            for (int y = 0; y < movie.height; ++y)
                std::copy_n(&f[static_cast<size_t>(y) * movie.width],
                            movie.width,
                            reinterpret_cast<uint32_t*>(img.scanLine(y)));
            images.push_back(img);
        }
    }
};

namespace {

// Day zero of TDateTime. The whole part of a value counts days from it and the fraction is the
// time of day, so 1.5 is 31 Dec 1899 at noon.
const QDate kDayZero(1899, 12, 30);

QDateTime ToQt(TDateTime v) {
    // floor, not truncation, keeps the fraction positive for values before day zero. For -0.25,
    // days is -1 and the fraction is 0.75, which gives 29 Dec 1899 at 18:00.
    double days = std::floor(v.Val());
    // Rounded to the nearest millisecond. A fraction that rounds up to a whole day rolls over
    // through addMSecs into the next day.
    long long ms = std::llround((v.Val() - days) * 86400000.0);
    return QDateTime(kDayZero.addDays(static_cast<qint64>(days)), QTime(0, 0)).addMSecs(ms);
}

TDateTime FromQt(const QDateTime& dt) {
    // The inverse of ToQt. 29 Dec 1899 at 18:00 gives -1 + 0.75 = -0.25, which matches the example
    // above.
    return kDayZero.daysTo(dt.date()) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

// Paints one frame of a clip. The clip and the frame index belong to TAnimate and are read through
// pointers. beforePaint runs first, so a plain repaint still moves the clip on.
class AnimView : public QWidget {
  public:
    const AviClip* clip = nullptr;
    const int* frame = nullptr;
    bool center = true;
    std::function<void()> beforePaint;

  protected:
    void paintEvent(QPaintEvent*) override {
        if (beforePaint)
            beforePaint();
        if (!clip || clip->images.empty())
            return;
        const QImage& img = clip->images[std::clamp(*frame, 0, int(clip->images.size()) - 1)];
        QPainter p(this);
        // When the image is larger than the widget, the offset goes negative and the image is
        // cropped equally on both sides.
        QPoint at = center ? QPoint((width() - img.width()) / 2, (height() - img.height()) / 2)
                           : QPoint(0, 0);
        p.drawImage(at, img);
    }
};

} // namespace

// ---- TTabSheet

TTabSheet::TTabSheet(TComponent* Owner) : TWinControl(Owner) {
    // A plain page widget. The tab widget sizes it, because the sheet's SetBounds and ApplyBounds
    // do nothing.
    auto* page = new QWidget;
    SetWidget(page);
}

void TTabSheet::SetParent(TWinControl* value) {
    // The sheet leaves its old page control first, so it sits in at most one sheet list. A parent
    // that is not a page control leaves pageControl null, and the sheet is then an ordinary child.
    if (pageControl)
        pageControl->RemoveSheet(this);
    pageControl = dynamic_cast<TPageControl*>(value);
    TWinControl::SetParent(value);
    // AddSheet runs after the base SetParent, so addTab receives a widget that is already parented
    // and moves it into the tab's page.
    if (pageControl)
        pageControl->AddSheet(this);
}

// The sheet's position in the page control's list, found by a linear search, or -1 outside a page
// control.
int TTabSheet::PageIndex() const {
    if (!pageControl)
        return -1;
    for (int i = 0; i < pageControl->PageCount(); ++i)
        if (pageControl->Pages(i) == this)
            return i;
    return -1;
}

int TTabSheet::ClientWidth() const {
    return Widget()->width();
}

int TTabSheet::ClientHeight() const {
    return Widget()->height();
}

// The tab is found by its page widget, so the caption lands on the right tab whatever order the
// sheets joined in.
void TTabSheet::TextChanged() {
    if (!pageControl)
        return;
    auto* tabs = static_cast<QTabWidget*>(WidgetOf(pageControl));
    tabs->setTabText(tabs->indexOf(Widget()), Q(Caption()));
}

bool TTabSheet::HandleWidgetEvent(QEvent* event) {
    // Only non-spontaneous Show events count: the page shown because its tab became current or its
    // window appeared, and not shows that come from the window system.
    if (event->type() == QEvent::Show && !event->spontaneous() && OnShow && !Loading())
        RunGuarded([this] { OnShow(this); });
    return TWinControl::HandleWidgetEvent(event);
}

void TTabSheet::SetDescribedProperty(const String& prop, const DescValue& v) {
    // Membership comes from the parent, so the PageControl property is not needed; ImageIndex has
    // no effect here.
    if (prop == "PageControl" || prop == "ImageIndex")
        return;
    TWinControl::SetDescribedProperty(prop, v);
}

void TTabSheet::SetDescribedEvent(const String& event, const std::any& handler) {
    if (event == "OnShow")
        OnShow = DescribedHandler<TNotifyEvent>(handler, event);
    else
        TWinControl::SetDescribedEvent(event, handler);
}

// ---- TPageControl

TPageControl::TPageControl(TComponent* Owner) : TWinControl(Owner), tabs(new QTabWidget) {
    SetWidget(tabs);
    SetBounds(0, 0, 289, 193);
    // tabBarClicked fires before the current tab changes. The zero-delay timer runs OnChange
    // afterwards, so the handler sees the new ActivePage. It also runs when the clicked tab was
    // already current.
    QObject::connect(tabs, &QTabWidget::tabBarClicked, tabs, [this](int) {
        QTimer::singleShot(0, tabs, [this] {
            if (OnChange)
                RunGuarded([this] { OnChange(this); });
        });
    });
}

// Children are parented to the tab widget; for sheets, addTab then moves them into its pages.
QWidget* TPageControl::ClientWidget() const {
    return tabs;
}

void TPageControl::AddSheet(TTabSheet* sheet) {
    // The sheet and its tab are appended together, which keeps sheets[i] and tab i in step for
    // ActivePage.
    sheets.push_back(sheet);
    tabs->addTab(WidgetOf(sheet), Q(sheet->Caption()));
}

void TPageControl::RemoveSheet(TTabSheet* sheet) {
    int i = tabs->indexOf(WidgetOf(sheet));
    if (i >= 0)
        tabs->removeTab(i);
    // The page widget is only taken out of the tab widget, not deleted.
    sheets.erase(std::remove(sheets.begin(), sheets.end(), sheet), sheets.end());
}

int TPageControl::PageCount() const {
    return static_cast<int>(sheets.size());
}

TTabSheet* TPageControl::Pages(int index) const {
    return sheets.at(index);
}

TTabSheet* TPageControl::ActivePage() const {
    int i = tabs->currentIndex();
    // currentIndex is -1 when there are no tabs, which gives null here.
    return i >= 0 && i < PageCount() ? sheets[i] : nullptr;
}

void TPageControl::SetActivePage(TTabSheet* sheet) {
    // A null sheet, or one that is not a tab here, leaves the current page unchanged.
    int i = sheet ? tabs->indexOf(WidgetOf(sheet)) : -1;
    if (i >= 0)
        tabs->setCurrentIndex(i);
}

int TPageControl::ActivePageIndex() const {
    return tabs->currentIndex();
}

void TPageControl::SetActivePageIndex(int index) {
    // Out-of-range indexes are ignored without error.
    if (index >= 0 && index < PageCount())
        tabs->setCurrentIndex(index);
}

void TPageControl::SelectNextPage(bool GoForward) {
    int count = PageCount();
    if (count < 2)
        return;
    // Adding count-1 steps back without going negative. With 3 pages and page 2 active, forward
    // gives (2+1)%3 = 0 and back gives (2+2)%3 = 1. Unlike a click, OnChange runs here at once.
    SetActivePageIndex((ActivePageIndex() + (GoForward ? 1 : count - 1)) % count);
    if (OnChange)
        RunGuarded([this] { OnChange(this); });
}

// Ctrl+Tab inside the pages turns them as it does anywhere else in the form.
bool TPageControl::HandleWidgetEvent(QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && (key->modifiers() & Qt::ControlModifier)) {
            // Ctrl+Tab and Ctrl+Backtab are consumed here. Shift, which comes with Backtab, turns
            // the pages backwards.
            SelectNextPage(!(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    return TWinControl::HandleWidgetEvent(event);
}

void TPageControl::Loaded() {
    if (pendingActive.empty())
        return;
    // Runs after every component in the description exists, so the named sheet can be found among
    // the owner's components. An unknown name, or one that is not a sheet, leaves the current
    // page.
    SetActivePage(dynamic_cast<TTabSheet*>(Owner()->FindComponent(pendingActive)));
}

void TPageControl::SetDescribedProperty(const String& prop, const DescValue& v) {
    if (prop == "ActivePage")
        pendingActive = v.AsIdent();
    else if (prop == "TabIndex" || prop == "MultiLine" || prop == "HotTrack")
        return;
    else
        TWinControl::SetDescribedProperty(prop, v);
}

void TPageControl::SetDescribedEvent(const String& event, const std::any& handler) {
    if (event == "OnChange")
        OnChange = DescribedHandler<TNotifyEvent>(handler, event);
    else
        TWinControl::SetDescribedEvent(event, handler);
}

// ---- TDateTimePicker

namespace {

// A click into the text selects the part clicked, as the arrow keys do, so
// that the digits typed next replace it rather than being refused as an
// insertion into a full part. The picker is one stop of the form's Tab order:
// Left and Right go from part to part, Tab leaves, Ctrl+Tab goes on to the
// page control or the form.
class PickerEdit : public QDateTimeEdit {
  public:
    // The filter watches the inner line edit, where mouse releases arrive.
    PickerEdit() { lineEdit()->installEventFilter(this); }

  protected:
    // QDateTimeEdit's own version moves Tab between sections. QWidget's version moves focus to the
    // next widget, so Tab leaves the picker.
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
    void keyPressEvent(QKeyEvent* event) override {
        bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
        bool side = event->key() == Qt::Key_Left || event->key() == Qt::Key_Right;
        if (tab && (event->modifiers() & Qt::ControlModifier)) {
            // An ignored key press goes on to the parent widget, where a page control or the form
            // turns pages.
            event->ignore();
        } else if (side && event->modifiers() == Qt::NoModifier) {
            // Left and Right move a whole section. At the first or last section the key does
            // nothing.
            int part = currentSectionIndex() + (event->key() == Qt::Key_Right ? 1 : -1);
            if (part >= 0 && part < sectionCount())
                setSelectedSection(sectionAt(part));
        } else {
            QDateTimeEdit::keyPressEvent(event);
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // A plain click leaves no selection, so the section under the cursor is selected.
        if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease &&
            !lineEdit()->hasSelectedText())
            setSelectedSection(currentSection());
        return QDateTimeEdit::eventFilter(watched, event);
    }
};

} // namespace

TDateTimePicker::TDateTimePicker(TComponent* Owner) : TWinControl(Owner), edit(new PickerEdit) {
    // The earliest date allowed is the year 100 and the latest is 9999.
    edit->setMinimumDateTime(QDateTime(QDate(100, 1, 1), QTime(0, 0)));
    edit->setMaximumDateTime(QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)));
    SetWidget(edit);
    SetBounds(0, 0, 186, 21);
    SetKind(dtkDate);
    SetDateTime(Now());
    // The setting flag hides the echo of SetDateTime. Only user edits store the edit's value and
    // run OnChange, and not while a description is loading.
    QObject::connect(edit, &QDateTimeEdit::dateTimeChanged, edit, [this](const QDateTime& dt) {
        if (setting)
            return;
        value = FromQt(dt);
        if (OnChange && !Loading())
            RunGuarded([this] { OnChange(this); });
    });
}

void TDateTimePicker::SetKind(TDateTimeKind k) {
    kind = k;
    // Time pickers show only hours, minutes and seconds, and only date pickers get a calendar
    // popup.
    edit->setDisplayFormat(k == dtkDate ? "dd/MM/yyyy" : "HH:mm:ss");
    edit->setCalendarPopup(k == dtkDate);
}

TDateTime TDateTimePicker::DateTime() const {
    return value;
}

void TDateTimePicker::SetDateTime(TDateTime v) {
    value = v;
    // Raised around setDateTime, so the change signal this causes is ignored, and value keeps v
    // exactly rather than the edit's rounded form.
    setting = true;
    edit->setDateTime(ToQt(v));
    setting = false;
}

void TDateTimePicker::SetDate(TDateTime v) {
    // Keeps the time of day already held and takes only the date part of v. SetTime does the
    // reverse.
    SetDateTime(v.DatePart().Val() + value.TimePart().Val());
}

void TDateTimePicker::SetTime(TDateTime v) {
    SetDateTime(value.DatePart().Val() + v.TimePart().Val());
}

void TDateTimePicker::SetDescribedProperty(const String& prop, const DescValue& v) {
    if (prop == "Kind")
        SetKind(v.AsIdent() == "dtkTime" ? dtkTime : dtkDate);
    else if (prop == "Date")
        SetDate(v.AsDouble());
    else if (prop == "Time")
        SetTime(v.AsDouble());
    else if (prop == "DateTime")
        SetDateTime(v.AsDouble());
    else if (prop == "CalAlignment" || prop == "DateFormat" || prop == "DateMode" ||
             prop == "ParseInput" || prop == "CalColors.TextColor")
        return;
    else
        TWinControl::SetDescribedProperty(prop, v);
}

// ---- TProgressBar

TProgressBar::TProgressBar(TComponent* Owner) : TWinControl(Owner), bar(new QProgressBar) {
    // No percentage text is drawn.
    bar->setTextVisible(false);
    SetWidget(bar);
    SetBounds(0, 0, 150, 16);
    Apply();
}

void TProgressBar::Apply() {
    // When Max is below Min, the range is collapsed to Min, so the bar never gets an inverted
    // range. Min 50 with Max 10 gives 50..50.
    bar->setRange(min, std::max(min, max));
    bar->setValue(position);
}

void TProgressBar::SetMin(int value) {
    min = value;
    // The position is clamped again whenever a bound moves. A position of 80 becomes 60 after
    // SetMax(60).
    position = std::clamp(position, min, std::max(min, max));
    Apply();
}

void TProgressBar::SetMax(int value) {
    max = value;
    position = std::clamp(position, min, std::max(min, max));
    Apply();
}

void TProgressBar::SetPosition(int value) {
    position = std::clamp(value, min, std::max(min, max));
    Apply();
}

void TProgressBar::SetDescribedProperty(const String& prop, const DescValue& v) {
    if (prop == "Min")
        SetMin(v.AsInt());
    else if (prop == "Max")
        SetMax(v.AsInt());
    else if (prop == "Position")
        SetPosition(v.AsInt());
    else if (prop == "Smooth" || prop == "Step")
        return;
    else
        TWinControl::SetDescribedProperty(prop, v);
}

// ---- TAnimate

TAnimate::TAnimate(TComponent* Owner)
    : TWinControl(Owner), clock(new QTimer), playing(new QElapsedTimer) {
    auto* view = new AnimView;
    // The view reads current through this pointer, so a frame change needs only a repaint.
    view->frame = &current;
    view->beforePaint = [this] { FollowClock(); };
    SetWidget(view);
    SetBounds(0, 0, 100, 80);
    // Each tick catches up with the elapsed time and then repaints.
    QObject::connect(clock, &QTimer::timeout, clock, [this] {
        FollowClock();
        Widget()->update();
    });
}

TAnimate::~TAnimate() {
    // The timer has no Qt parent and is deleted here. The clip and the elapsed clock go with their
    // unique_ptrs.
    delete clock;
}

void TAnimate::SetFileName(const String& value) {
    Stop();
    fileName = value;
    // The old clip is dropped before the read. An empty name or a failed read leaves clip null, so
    // the view shows nothing and Play does nothing.
    clip.reset();
    auto loaded = std::make_unique<AviClip>();
    std::string error;
    if (!value.empty() && ReadAviFile(value, loaded->movie, error)) {
        loaded->Build();
        clip = std::move(loaded);
    }
    static_cast<AnimView*>(Widget())->clip = clip.get();
    current = 0;
    // A stop frame of 0 is taken as unset and becomes the last frame, which is 9 for a 10-frame
    // clip. Once set, it is kept for later files.
    if (stopFrame == 0 && FrameCount() > 0)
        stopFrame = FrameCount() - 1;
    Resize();
}

void TAnimate::Resize() {
    // AutoSize fits the control to the frame size and keeps its position.
    if (autoSize && clip)
        SetBounds(left, top, FrameWidth(), FrameHeight());
    Widget()->update();
}

bool TAnimate::Open() const {
    return clip != nullptr;
}

int TAnimate::FrameCount() const {
    return clip ? static_cast<int>(clip->images.size()) : 0;
}

int TAnimate::FrameWidth() const {
    return clip ? clip->movie.width : 0;
}

int TAnimate::FrameHeight() const {
    return clip ? clip->movie.height : 0;
}

void TAnimate::SetActive(bool value) {
    if (value)
        Play(startFrame, stopFrame, repetitions);
    else
        Stop();
}

void TAnimate::Play(int fromFrame, int toFrame, int count) {
    if (!clip)
        return;
    int last = FrameCount() - 1;
    // From and To are clamped into the clip, with To no earlier than From. On 10 frames, Play(-3,
    // 20, 2) plays 0..9 and Play(5, 2, 1) plays frame 5 alone.
    playFrom = std::clamp(fromFrame, 0, last);
    playTo = std::clamp(toFrame, playFrom, last);
    // A negative count means the same as 0: play until stopped.
    playCount = std::max(0, count);
    played = 0;
    current = playFrom;
    active = true;
    ticksTaken = 0;
    playing->start();
    // The frame interval in milliseconds, at least 1. 66666 microseconds gives 66 ms.
    clock->start(std::max(1, clip->movie.microSecPerFrame / 1000));
    Widget()->update();
}

void TAnimate::FollowClock() {
    if (!active || !clip)
        return;
    long long interval = std::max(1, clip->movie.microSecPerFrame / 1000);
    // due is the number of whole intervals since Play. Only the ticks not yet taken are advanced,
    // so a late timer or paint moves several frames. With a 66 ms interval, 200 ms elapsed and 1
    // tick taken, it advances 2.
    long long due = playing->elapsed() / interval;
    if (due > ticksTaken) {
        long long steps = due - ticksTaken;
        ticksTaken = due;
        Advance(steps);
    }
}

void TAnimate::Stop() {
    // Stopping keeps the current frame shown.
    active = false;
    clock->stop();
}

void TAnimate::Seek(int frame) {
    Stop();
    // Seek also stops play. Without a clip the frame index is left unchanged.
    if (clip)
        current = std::clamp(frame, 0, FrameCount() - 1);
    Widget()->update();
}

void TAnimate::StepFrame() {
    // Advance moves only while active, so StepFrame does nothing once the play has stopped.
    Advance(1);
    Widget()->update();
}

// At playTo the play either counts one finished round, stopping at playTo when the count is
// reached, or wraps back to playFrom. Count 2 thus wraps once and stops at the second end.
void TAnimate::Advance(long long steps) {
    int length = playTo - playFrom + 1;
    for (long long i = 0; i < steps && active; ++i) {
        if (current < playTo) {
            ++current;
        } else if (playCount > 0 && ++played >= playCount) {
            Stop();
        } else {
            current = playFrom;
            // Whole rounds at once when far behind.
            long long rounds = (steps - i - 1) / length;
            if (playCount == 0 && rounds > 0)
                i += rounds * length;
        }
    }
}

void TAnimate::Loaded() {
    // Active from a description starts only here, after the file and frame properties are set,
    // whatever their order.
    if (wantActive)
        SetActive(true);
}

void TAnimate::SetDescribedProperty(const String& prop, const DescValue& v) {
    if (prop == "FileName")
        SetFileName(v.AsText());
    else if (prop == "StartFrame")
        SetStartFrame(v.AsInt());
    else if (prop == "StopFrame")
        SetStopFrame(v.AsInt());
    else if (prop == "Repetitions")
        SetRepetitions(v.AsInt());
    else if (prop == "Active")
        wantActive = v.AsBool();
    else if (prop == "AutoSize")
        autoSize = v.AsBool();
    else if (prop == "Center") {
        center = v.AsBool();
        // The view keeps its own copy of the flag, which it reads when painting.
        static_cast<AnimView*>(Widget())->center = center;
    } else if (prop == "Transparent" || prop == "CommonAVI")
        return;
    else
        TWinControl::SetDescribedProperty(prop, v);
}

// Only the sizes and the count are kept; the images themselves are ignored.
void TImageList::SetDescribedProperty(const String& prop, const DescValue& v) {
    if (prop == "Width")
        width = v.AsInt();
    else if (prop == "Height")
        height = v.AsInt();
    else if (prop == "Count")
        count = v.AsInt();
    else if (prop == "Bitmap" || prop == "BkColor" || prop == "Masked")
        return;
    else
        TComponent::SetDescribedProperty(prop, v);
}
