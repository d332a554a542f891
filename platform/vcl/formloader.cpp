// Building a form from its window description.
#include <map>

#include "platform/vcl/forms.h"

void RegisterStandardClasses();

namespace {

class FormLoader {
  public:
    FormLoader(TForm& f, std::initializer_list<FormBinding> bindings);
    void Load(const DescObject& root);

  private:
    void Apply(TComponent& target, const DescObject& obj);
    void ApplyOne(TComponent& target, const String& prop, const DescValue& value);
    TComponent* Create(const DescObject& obj, TWinControl* parent);
    const FormBinding* Binding(const String& name, bool field) const;
    // The message names the form class, the object and its description line, followed by what went
    // wrong.
    [[noreturn]] void Fail(const DescObject& obj, const String& what) const {
        throw EDescriptionError(String("window description of ") + form.ClassName() + ", " +
                                obj.name + " (line " + IntToStr(obj.line) + "): " + what);
    }

    TForm& form;
    std::map<String, const FormBinding*> fields, handlers;
    // Components in the order they were created, parents before their children, for the two passes
    // at the end of Load.
    std::vector<TComponent*> created;
};

// Bindings are split into fields and handlers, keyed by lowercased name, so lookups ignore case
// and a later duplicate replaces an earlier one. The stored pointers refer into the list passed
// in, which lasts through the single Load call made in LoadDescription.
FormLoader::FormLoader(TForm& f, std::initializer_list<FormBinding> bindings) : form(f) {
    for (const FormBinding& b : bindings)
        (b.isField ? fields : handlers)[LowerCase(b.name)] = &b;
}

const FormBinding* FormLoader::Binding(const String& name, bool field) const {
    const auto& map = field ? fields : handlers;
    auto it = map.find(LowerCase(name));
    return it == map.end() ? nullptr : it->second;
}

void FormLoader::ApplyOne(TComponent& target, const String& prop, const DescValue& value) {
    // A property is an event only when its name is longer than "On", starts with "On" and has a
    // bare identifier as its value; anything else, such as OnClick with a string value, goes to
    // SetDescribedProperty.
    bool event =
        prop.size() > 2 && prop.compare(0, 2, "On") == 0 && value.GetKind() == DescValue::Ident;
    if (!event) {
        target.SetDescribedProperty(prop, value);
        return;
    }
    const FormBinding* h = Binding(value.AsIdent(), false);
    if (!h)
        throw EDescriptionError("no handler named " + value.AsIdent());
    target.SetDescribedEvent(prop, h->handler);
}

void FormLoader::Apply(TComponent& target, const DescObject& obj) {
    for (const auto& [prop, value] : obj.props) {
        try {
            ApplyOne(target, prop, value);
        } catch (const EDescriptionError& e) {
            Fail(obj, prop + ": " + e.what());
        }
    }
}

TComponent* FormLoader::Create(const DescObject& obj, TWinControl* parent) {
    std::function<TComponent*(TComponent*)> make;
    const FormBinding* field = Binding(obj.name, true);
    if (field) {
        // A component bound to a form field must have exactly the class that the field expects; an
        // unbound component is made from the class registry instead.
        if (obj.className != field->className)
            Fail(obj, "is a " + obj.className + ", the form expects a " + field->className);
        make = field->create;
    } else {
        make = FindComponentClass(obj.className);
    }
    if (!make)
        Fail(obj, "unknown class " + obj.className);
    TComponent* c = make(&form);
    c->SetName(obj.name);
    // The component is marked as loading before its properties are applied, and it gets its parent
    // first, so setters run with both in place.
    c->SetLoading(true);
    created.push_back(c);
    if (auto* control = dynamic_cast<TControl*>(c))
        control->SetParent(parent);
    Apply(*c, obj);
    // The field is bound only after the component's own properties are set, and before its
    // children are created.
    if (field && !field->assign(c))
        Fail(obj, "cannot be bound");
    auto* container = dynamic_cast<TWinControl*>(c);
    if (!obj.children.empty() && !container)
        Fail(obj, "cannot hold other controls");
    for (const DescObject& child : obj.children)
        Create(child, container);
    return c;
}

void FormLoader::Load(const DescObject& root) {
    form.SetName(root.name);
    form.SetLoading(true);
    Apply(form, root);
    for (const DescObject& child : root.children)
        Create(child, &form);
    // Loading is cleared on every component before any Loaded runs, and the form's own Loaded
    // comes last, so it can find every component, for example its ActiveControl.
    for (TComponent* c : created)
        c->SetLoading(false);
    form.SetLoading(false);
    for (TComponent* c : created)
        c->Loaded();
    form.Loaded();
    // Every field binding must match a created component; a missing one fails only after the whole
    // form has been built.
    for (const auto& [name, b] : fields) {
        if (!form.FindComponent(b->name))
            throw EDescriptionError("window description of " + String(form.ClassName()) +
                                    " has no component " + b->name);
    }
}

} // namespace

void TForm::LoadDescription(const String& description,
                            std::initializer_list<FormBinding> bindings) {
    // The standard classes are registered once, on the first form loaded.
    static bool registered = false;
    if (!registered) {
        RegisterStandardClasses();
        registered = true;
    }
    FormLoader(*this, bindings).Load(ParseDescription(description));
}
