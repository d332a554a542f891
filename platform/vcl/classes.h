// Objects, components, string lists and event types of the framework.
#pragma once

#include <any>
#include <functional>
#include <vector>

#include "platform/vcl/sysutils.h"

class DescValue;

class TObject {
  public:
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// Shift state of a key event: a set of these bits.
using TShiftState = unsigned;
constexpr TShiftState ssShift = 1, ssAlt = 2, ssCtrl = 4;
using TKeyEvent = std::function<void(TObject* Sender, Word& Key, TShiftState Shift)>;

// Virtual-key codes the windows look at.
constexpr Word VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_ESCAPE = 27, VK_SPACE = 32, VK_LEFT = 37,
               VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40, VK_INSERT = 45, VK_DELETE = 46, VK_F1 = 112;

// Declares the framework class name of a component class; the window
// descriptions name classes by it.
#define VCL_CLASS(cls)                                                                             \
  public:                                                                                          \
    static const char* StaticClassName() {                                                         \
        return #cls;                                                                               \
    }                                                                                              \
    const char* ClassName() const override {                                                       \
        return #cls;                                                                               \
    }

class TComponent : public TObject {
  public:
    explicit TComponent(TComponent* Owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    static const char* StaticClassName() { return "TComponent"; }
    virtual const char* ClassName() const { return "TComponent"; }

    TComponent* Owner() const { return owner; }
    const String& Name() const { return name; }
    void SetName(const String& value) { name = value; }
    int Tag() const { return tag; }
    void SetTag(int value) { tag = value; }
    int ComponentCount() const { return static_cast<int>(owned.size()); }
    TComponent* Components(int index) const { return owned.at(index); }
    TComponent* FindComponent(const String& componentName) const;
    template <class T> T* Find(const String& componentName) const {
        return dynamic_cast<T*>(FindComponent(componentName));
    }

    // Window descriptions: a property or an event handler given by name.
    // Unknown names raise EDescriptionError.
    virtual void SetDescribedProperty(const String& prop, const DescValue& value);
    virtual void SetDescribedEvent(const String& event, const std::any& handler);
    // Runs once every property of the description has been applied.
    virtual void Loaded() {}
    // True while a description is applied: handlers do not run then.
    bool Loading() const { return loading; }
    void SetLoading(bool value) { loading = value; }
    // True once the destruction of this component or its owner has begun:
    // handlers of user actions no longer run then.
    bool Destroying() const { return destroying; }

  protected:
    void BeginDestruction();

  private:
    bool loading = false;
    bool destroying = false;
    TComponent* owner;
    String name;
    int tag = 0;
    std::vector<TComponent*> owned;
};

// Casts a bound handler to the event type a property expects.
template <class Event> Event DescribedHandler(const std::any& handler, const String& event) {
    if (const Event* e = std::any_cast<Event>(&handler))
        return *e;
    throw EDescriptionError("handler bound to " + event + " has the wrong signature");
}

class TStrings {
  public:
    virtual ~TStrings() = default;
    virtual int Count() const = 0;
    virtual String Strings(int index) const = 0;
    virtual void Put(int index, const String& text) = 0;
    virtual void Insert(int index, const String& text) = 0;
    virtual void Delete(int index) = 0;
    virtual void Clear() = 0;

    int Add(const String& text);
    int IndexOf(const String& text) const;
    String operator[](int index) const { return Strings(index); }
    // Lines joined, each followed by a line feed; SetText splits at line
    // feeds and drops a carriage return before one.
    String Text() const;
    void SetText(const String& text);
    void Assign(const TStrings& source);
    std::vector<String> ToVector() const;

  protected:
    void CheckIndex(int index, int limit) const;
};

class TStringList : public TStrings {
  public:
    int Count() const override { return static_cast<int>(lines.size()); }
    String Strings(int index) const override;
    void Put(int index, const String& text) override;
    void Insert(int index, const String& text) override;
    void Delete(int index) override;
    void Clear() override { lines.clear(); }

  private:
    std::vector<String> lines;
};

// Modal results.
constexpr int mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6,
              mrNo = 7;
