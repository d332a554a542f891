// Common controls: page control and tab sheets, date and time pickers,
// progress bar, animation and image list.
#pragma once

#include <memory>

#include "platform/vcl/datetime.h"
#include "platform/vcl/stdctrls.h"

class QTimer;
class QElapsedTimer;
class QTabWidget;
class QDateTimeEdit;
class QProgressBar;
class AviClip;
class TPageControl;

// OnShow runs each time the sheet starts showing: it becomes the active
// page of a visible page control, or its form is shown with it active.
class TTabSheet : public TWinControl {
    VCL_CLASS(TTabSheet)
  public:
    explicit TTabSheet(TComponent* Owner);
    TPageControl* PageControl() const { return pageControl; }
    int PageIndex() const;
    void SetParent(TWinControl* value) override;
    TNotifyEvent OnShow;
    void SetDescribedProperty(const String& prop, const DescValue& value) override;
    void SetDescribedEvent(const String& event, const std::any& handler) override;
    bool HandleWidgetEvent(QEvent* event) override;
    int ClientWidth() const override;
    int ClientHeight() const override;
    void SetBounds(int, int, int, int) override {}

  protected:
    void TextChanged() override;
    void ApplyBounds() override {}

  private:
    TPageControl* pageControl = nullptr;
};

class TPageControl : public TWinControl {
    VCL_CLASS(TPageControl)
  public:
    explicit TPageControl(TComponent* Owner);
    int PageCount() const;
    TTabSheet* Pages(int index) const;
    TTabSheet* ActivePage() const;
    void SetActivePage(TTabSheet* sheet);
    int ActivePageIndex() const;
    void SetActivePageIndex(int index);
    // The next page, or the one before; past the last comes the first.
    void SelectNextPage(bool GoForward);
    TNotifyEvent OnChange;
    void SetDescribedProperty(const String& prop, const DescValue& value) override;
    void SetDescribedEvent(const String& event, const std::any& handler) override;
    void Loaded() override;
    QWidget* ClientWidget() const override;
    bool HandleWidgetEvent(QEvent* event) override;

    // Internal: sheets join and leave.
    void AddSheet(TTabSheet* sheet);
    void RemoveSheet(TTabSheet* sheet);

  private:
    QTabWidget* tabs;
    std::vector<TTabSheet*> sheets;
    String pendingActive;
};

enum TDateTimeKind { dtkDate, dtkTime };

class TDateTimePicker : public TWinControl {
    VCL_CLASS(TDateTimePicker)
  public:
    explicit TDateTimePicker(TComponent* Owner);
    TDateTimeKind Kind() const { return kind; }
    void SetKind(TDateTimeKind value);
    TDateTime DateTime() const;
    void SetDateTime(TDateTime value);
    TDateTime Date() const { return DateTime().DatePart(); }
    void SetDate(TDateTime value);
    TDateTime Time() const { return DateTime().TimePart(); }
    void SetTime(TDateTime value);
    TNotifyEvent OnChange;
    void SetDescribedProperty(const String& prop, const DescValue& value) override;

  private:
    QDateTimeEdit* edit;
    TDateTimeKind kind = dtkDate;
    TDateTime value;
    bool setting = false;
};

class TProgressBar : public TWinControl {
    VCL_CLASS(TProgressBar)
  public:
    explicit TProgressBar(TComponent* Owner);
    // Position stays within Min and Max.
    int Min() const { return min; }
    void SetMin(int value);
    int Max() const { return max; }
    void SetMax(int value);
    int Position() const { return position; }
    void SetPosition(int value);
    void SetDescribedProperty(const String& prop, const DescValue& value) override;

  private:
    void Apply();
    QProgressBar* bar;
    int min = 0, max = 100, position = 0;
};

// Plays an uncompressed or RLE8 AVI clip opened by file name (relative to
// the current directory, the program directory). A clip that cannot be
// opened leaves the control empty; playing it does nothing.
class TAnimate : public TWinControl {
    VCL_CLASS(TAnimate)
  public:
    explicit TAnimate(TComponent* Owner);
    ~TAnimate() override;
    String FileName() const { return fileName; }
    void SetFileName(const String& value);
    bool Open() const; // a clip is loaded
    int FrameCount() const;
    int FrameWidth() const;
    int FrameHeight() const;
    int StartFrame() const { return startFrame; }
    void SetStartFrame(int value) { startFrame = value; }
    int StopFrame() const { return stopFrame; }
    void SetStopFrame(int value) { stopFrame = value; }
    int Repetitions() const { return repetitions; }
    void SetRepetitions(int value) { repetitions = value; }
    bool Active() const { return active; }
    void SetActive(bool value);
    // Plays frames From to To, Count times (0: until stopped).
    void Play(int fromFrame, int toFrame, int count);
    void Stop();
    void Seek(int frame);
    int CurrentFrame() const { return current; }
    // One tick of the clip's clock: the next frame, or the end of the play.
    void StepFrame();
    // Catches up with the time played, as the platform's control plays on its
    // own: a window that is only repainted still shows the clip moving.
    void FollowClock();
    void SetDescribedProperty(const String& prop, const DescValue& value) override;
    void Loaded() override;

  private:
    void Resize();
    void Advance(long long steps);
    std::unique_ptr<AviClip> clip;
    QTimer* clock;
    std::unique_ptr<QElapsedTimer> playing;
    long long ticksTaken = 0;
    String fileName;
    int startFrame = 0, stopFrame = 0, repetitions = 0;
    int playFrom = 0, playTo = 0, playCount = 0, played = 0;
    int current = 0;
    bool active = false;
    bool wantActive = false;
    bool autoSize = true, center = true;
};

class TImageList : public TComponent {
    VCL_CLASS(TImageList)
  public:
    explicit TImageList(TComponent* Owner) : TComponent(Owner) {}
    int Width() const { return width; }
    int Height() const { return height; }
    int Count() const { return count; }
    void SetDescribedProperty(const String& prop, const DescValue& value) override;

  private:
    int width = 16, height = 16, count = 0;
};
