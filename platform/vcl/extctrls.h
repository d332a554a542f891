// Panels, bevels, images, timers and radio groups.
#pragma once

#include <memory>

#include "platform/vcl/stdctrls.h"

class QTimer;
class QImage;

enum TPanelBevel { bvNone, bvLowered, bvRaised, bvSpace };

class TPanel : public TWinControl {
    VCL_CLASS(TPanel)
  public:
    explicit TPanel(TComponent* Owner);
    void SetBevelOuter(TPanelBevel value);
    void SetBevelInner(TPanelBevel value);
    void SetDescribedProperty(const String& prop, const DescValue& value) override;
    bool HandleWidgetEvent(QEvent* event) override;

  protected:
    void TextChanged() override;
};

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };

class TBevel : public TControl {
    VCL_CLASS(TBevel)
  public:
    explicit TBevel(TComponent* Owner);
    TBevelShape Shape() const { return shape; }
    void SetShape(TBevelShape value);
    void SetStyle(TBevelStyle value);
    void SetDescribedProperty(const String& prop, const DescValue& value) override;

  private:
    TBevelShape shape = bsBox;
};

// A picture held by an image: loaded from a BMP or JPEG file, the format
// chosen by the file name's extension.
class TPicture {
  public:
    TPicture();
    ~TPicture();
    // Raises EInvalidGraphic when the file cannot be read as a picture.
    void LoadFromFile(const String& fileName);
    int Width() const;
    int Height() const;
    bool Empty() const;
    const QImage& Image() const { return *image; }
    std::function<void()> OnChange;

  private:
    std::unique_ptr<QImage> image;
};

class TImage : public TControl {
    VCL_CLASS(TImage)
  public:
    explicit TImage(TComponent* Owner);
    TPicture* Picture() { return &picture; }
    bool AutoSize() const { return autoSize; }
    void SetAutoSize(bool value);
    void SetStretch(bool value);
    void SetCenter(bool value);
    bool Stretch() const { return stretch; }
    bool Center() const { return center; }
    // A picture named in a description comes from the program directory;
    // a missing file leaves the image empty.
    void SetDescribedProperty(const String& prop, const DescValue& value) override;
    bool HandleWidgetEvent(QEvent* event) override;

  private:
    void PictureChanged();
    TPicture picture;
    bool autoSize = false;
    bool stretch = false;
    bool center = false;
};

class TTimer : public TComponent {
    VCL_CLASS(TTimer)
  public:
    explicit TTimer(TComponent* Owner);
    ~TTimer() override;
    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    int Interval() const { return interval; }
    void SetInterval(int value);
    TNotifyEvent OnTimer;
    void SetDescribedProperty(const String& prop, const DescValue& value) override;
    void SetDescribedEvent(const String& event, const std::any& handler) override;

  private:
    void Restart();
    QTimer* timer;
    bool enabled = true;
    int interval = 1000;
};

// A group box of radio buttons made from Items, laid out in Columns.
// Setting ItemIndex to an item runs OnClick when the selection changes;
// replacing the items leaves none selected.
class TRadioGroup : public TWinControl {
    VCL_CLASS(TRadioGroup)
  public:
    explicit TRadioGroup(TComponent* Owner);
    ~TRadioGroup() override;
    TStrings* Items() { return items.get(); }
    int ItemIndex() const { return itemIndex; }
    void SetItemIndex(int value);
    int Columns() const { return columns; }
    void SetColumns(int value);
    void SetBounds(int l, int t, int w, int h) override;
    void SetEnabled(bool value) override;
    void SetDescribedProperty(const String& prop, const DescValue& value) override;
    // Internal: the items changed.
    void RebuildButtons();

  protected:
    void TextChanged() override;

  private:
    void ArrangeButtons();
    void ButtonChecked(int index);
    std::unique_ptr<TStrings> items;
    std::vector<QWidget*> buttons;
    int itemIndex = -1;
    int columns = 1;
    bool updating = false;
};
