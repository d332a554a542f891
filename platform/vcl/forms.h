// Forms and the application.
#pragma once

#include <initializer_list>
#include <new>

#include "platform/vcl/controls.h"
#include "platform/vcl/description.h"

enum TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderIcons = unsigned;
constexpr TBorderIcons biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8;
enum TPosition {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter
};
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };

class TButton;
class FormWindow;

class TForm : public TWinControl {
    VCL_CLASS(TForm)
  public:
    explicit TForm(TComponent* Owner);
    ~TForm() override;

    // Builds the form from its window description: components created,
    // owned by the form and placed in their parents, properties applied,
    // bound fields filled and handlers attached by name.
    void LoadDescription(const String& description, std::initializer_list<FormBinding> bindings);

    // Outer size and position (frame included); the client area is the
    // widget itself.
    int Left() const override;
    int Top() const override;
    int Width() const override;
    int Height() const override;
    void SetBounds(int l, int t, int w, int h) override;
    int ClientWidth() const override { return clientWidth; }
    int ClientHeight() const override { return clientHeight; }
    void SetClientWidth(int value);
    void SetClientHeight(int value);

    String Caption() const override;
    void SetCaption(const String& value) override;
    TFormBorderStyle BorderStyle() const { return borderStyle; }
    void SetBorderStyle(TFormBorderStyle value);
    TBorderIcons BorderIcons() const { return borderIcons; }
    void SetBorderIcons(TBorderIcons value);
    TPosition Position() const { return position; }
    void SetPosition(TPosition value) { position = value; }
    TFormStyle FormStyle() const { return formStyle; }
    void SetFormStyle(TFormStyle value);

    void SetVisible(bool value) override;
    void Close();
    int ShowModal();
    int ModalResult() const { return modalResult; }
    void SetModalResult(int value) { modalResult = value; }
    bool Modal() const { return modal; }
    // Destroys the form once the current event has been handled.
    void Release();
    TWinControl* ActiveControl() const;
    void SetActiveControl(TWinControl* control);

    // The Close item of the system menu: greyed, it also stops the close box.
    bool CloseItemEnabled() const { return closeItemEnabled; }
    void SetCloseItemEnabled(bool value) { closeItemEnabled = value; }

    TNotifyEvent OnShow;
    TNotifyEvent OnActivate;
    TNotifyEvent OnHide;
    TCloseEvent OnClose;

    void SetDescribedProperty(const String& prop, const DescValue& value) override;
    void SetDescribedEvent(const String& event, const std::any& handler) override;
    void Loaded() override;

    // A bordered form without system menu and caption: the window manager
    // draws no title bar for it, and the form draws its own border.
    bool DrawsOwnBorder() const;

    // From the window: the close box, Enter, Escape and Ctrl+Tab.
    void CloseBoxPressed();
    bool KeyPressed(Word key, TShiftState shift = 0);

  private:
    void ApplyWindowFlags();
    void Place();
    void StayAboveActiveWindow();
    bool Covered() const;
    void DoShow();
    void FocusOpeningControl();
    void CloseModal();
    TButton* FindButton(bool wantDefault) const;
    int FrameWidth() const;
    int CaptionHeight() const;

    FormWindow* window;
    int clientWidth = 0, clientHeight = 0;
    TFormBorderStyle borderStyle = bsSizeable;
    TBorderIcons borderIcons = biSystemMenu | biMinimize | biMaximize;
    TPosition position = poDesigned;
    TFormStyle formStyle = fsNormal;
    int modalResult = mrNone;
    bool modal = false;
    bool closeItemEnabled = true;
    // The modal form that was showing when this one's modal showing began.
    TForm* popupParent = nullptr;
    String designedActiveName;
    TWinControl* designedActive = nullptr;
};

class TApplication : public TComponent {
    VCL_CLASS(TApplication)
  public:
    TApplication();

    void Initialize();
    String Title() const { return title; }
    void SetTitle(const String& value) { title = value; }
    TForm* MainForm() const { return mainForm; }

    // Creates a form owned by the application; the reference is set before
    // the constructor runs, and the first form becomes the main form.
    template <class T> void CreateForm(T*& reference) {
        void* memory = ::operator new(sizeof(T));
        reference = static_cast<T*>(memory);
        try {
            new (memory) T(this);
        } catch (...) {
            reference = nullptr;
            ::operator delete(memory);
            throw;
        }
        if (!mainForm)
            mainForm = reference;
    }

    // Shows the main form and processes messages until it has closed.
    void Run();
    // Processes the waiting messages; waits a few milliseconds for one
    // when none is waiting, so that polling loops do not spin.
    void ProcessMessages();
    // Processes the waiting messages but drops the keys, clicks and close
    // requests among them: what the user did while no messages were processed
    // goes nowhere.
    void DropPendingInput();
    // Processes the waiting messages except the user's input, which is
    // dropped: the window system sees a live program (repaints, its pings
    // answered) while nothing the user does takes effect. Waits a few
    // milliseconds when nothing is waiting.
    void ProcessMessagesExceptInput();
    void Terminate() { terminated = true; }
    bool Terminated() const { return terminated; }
    // The standard exception display: a message box with the message,
    // captioned with the title.
    void ShowException(const Exception& e);
    void HandleException(const std::exception& e);
    // Internal: a form is being destroyed.
    void FormDestroyed(TForm* form);

  private:
    String title;
    TForm* mainForm = nullptr;
    bool terminated = false;
};

extern TApplication* const Application;
