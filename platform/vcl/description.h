// Window descriptions: declarative text beside each form naming its
// components, their classes, parents (by nesting), design-time
// properties and event handlers (by the handler's name).
//
//   object DlgInfo: TDlgInfo
//     Caption = 'Information'
//     ClientWidth = 313
//     OnActivate = FormActivate
//     object ButtOk: TButton
//       Left = 119
//       Default = True
//       Font.Style = [fsBold]
//       Items.Strings = ('one' 'two')
//     end
//   end
//
// Values: integers, decimals, 'quoted text' ('' for a quote, #13 and the
// like for character codes), identifiers (True, bsDialog, clBlue), sets
// in brackets and string lists in parentheses.
#pragma once

#include <any>
#include <functional>
#include <vector>

#include "platform/vcl/classes.h"

class DescValue {
  public:
    enum Kind { Integer, Decimal, Text, Ident, Set, List };
    DescValue() = default;
    static DescValue MakeInteger(long long v);
    static DescValue MakeDecimal(double v);
    static DescValue MakeText(const String& v);
    static DescValue MakeIdent(const String& v);
    static DescValue MakeSet(std::vector<String> items);
    static DescValue MakeList(std::vector<String> items);

    Kind GetKind() const { return kind; }
    int AsInt() const;
    double AsDouble() const;
    const String& AsText() const;
    const String& AsIdent() const;
    bool AsBool() const;
    bool Has(const String& member) const; // for sets
    const std::vector<String>& AsSet() const;
    const std::vector<String>& AsList() const;

  private:
    [[noreturn]] void Wrong(const char* wanted) const;
    Kind kind = Integer;
    long long integer = 0;
    double decimal = 0;
    String text;
    std::vector<String> items;
};

struct DescObject {
    String name;
    String className;
    std::vector<std::pair<String, DescValue>> props;
    std::vector<DescObject> children;
    int line = 0;
};

// Raises EDescriptionError with the line number on malformed text.
DescObject ParseDescription(const String& text);

// One name a form binds for its description: a component field (filled
// with the component of that name, checked for its class) or a handler.
class FormBinding {
  public:
    String name;
    bool isField = false;
    const char* className = nullptr;
    std::function<TComponent*(TComponent* owner)> create;
    std::function<bool(TComponent*)> assign;
    std::any handler;
};

template <class T> FormBinding BindField(const char* name, T*& field) {
    FormBinding b;
    b.name = name;
    b.isField = true;
    b.className = T::StaticClassName();
    b.create = [](TComponent* owner) -> TComponent* { return new T(owner); };
    T** slot = &field;
    b.assign = [slot](TComponent* c) {
        *slot = dynamic_cast<T*>(c);
        return *slot != nullptr;
    };
    return b;
}

template <class F, class... A>
FormBinding BindHandler(const char* name, F* form, void (F::*method)(A...)) {
    FormBinding b;
    b.name = name;
    b.handler = std::function<void(A...)>(
        [form, method](A... args) { (form->*method)(std::forward<A>(args)...); });
    return b;
}

#define VCL_FIELD(field) BindField(#field, field)
#define VCL_HANDLER(cls, method) BindHandler(#method, this, &cls::method)

// Classes the descriptions may name without a bound field.
void RegisterComponentClass(const String& className,
                            std::function<TComponent*(TComponent*)> create);
template <class T> void RegisterComponentClass() {
    RegisterComponentClass(T::StaticClassName(),
                           [](TComponent* owner) -> TComponent* { return new T(owner); });
}
std::function<TComponent*(TComponent*)> FindComponentClass(const String& className);
