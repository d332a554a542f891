/*
 * Keeps the component ownership tree and the generic string-list operations. A component registers
 * with its owner when built. Destroying it first marks its whole subtree as destroying, then
 * deletes the children from last to first, each removing itself from its owner's list. TStrings
 * builds its line operations on Count, Strings, Insert and Clear, and TStringList keeps the lines
 * in a vector with every index checked.
 */
#include "platform/vcl/classes.h"

#include <algorithm>

#include "platform/vcl/description.h"

TComponent::TComponent(TComponent* Owner) : owner(Owner) {
    if (owner)
        owner->owned.push_back(this);
}

void TComponent::BeginDestruction() {
    // The whole subtree is marked before any child is deleted, so code run during deletion can see
    // that its owners are going away.
    destroying = true;
    for (TComponent* c : owned)
        c->BeginDestruction();
}

TComponent::~TComponent() {
    BeginDestruction();
    // Each deleted child erases itself from owned in its own destructor, which is what empties the
    // list and ends the loop.
    while (!owned.empty()) {
        TComponent* last = owned.back();
        delete last; // removes itself from the list
    }
    if (owner) {
        auto& list = owner->owned;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

TComponent* TComponent::FindComponent(const String& componentName) const {
    for (TComponent* c : owned)
        if (LowerCase(c->Name()) == LowerCase(componentName))
            return c;
    return nullptr;
}

void TComponent::SetDescribedProperty(const String& prop, const DescValue& value) {
    if (prop == "Tag") {
        tag = value.AsInt();
        return;
    }
    if (prop == "Left" || prop == "Top")
        return; // designer places of non-visual components
    // Any other property is an error naming the class.
    throw EDescriptionError(String(ClassName()) + " has no property " + prop);
}

void TComponent::SetDescribedEvent(const String& event, const std::any&) {
    throw EDescriptionError(String(ClassName()) + " has no event " + event);
}

int TStrings::Add(const String& text) {
    int at = Count();
    // Returns the new line's index, which is Count before the insert.
    Insert(at, text);
    return at;
}

int TStrings::IndexOf(const String& text) const {
    for (int i = 0; i < Count(); ++i)
        if (Strings(i) == text)
            return i;
    return -1;
}

String TStrings::Text() const {
    String out;
    for (int i = 0; i < Count(); ++i)
        out += Strings(i) + "\n";
    return out;
}

void TStrings::SetText(const String& text) {
    Clear();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line with no line feed is still added, and a trailing one adds no empty line:
        // "a\r\nb\n" gives "a" and "b".
        if (end == String::npos)
            end = text.size();
        String line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        Add(line);
        start = end + 1;
    }
}

void TStrings::Assign(const TStrings& source) {
    Clear();
    for (int i = 0; i < source.Count(); ++i)
        Add(source.Strings(i));
}

std::vector<String> TStrings::ToVector() const {
    std::vector<String> out;
    for (int i = 0; i < Count(); ++i)
        out.push_back(Strings(i));
    return out;
}

void TStrings::CheckIndex(int index, int limit) const {
    // Insert passes Count() + 1 as the limit, so it may append at index Count.
    if (index < 0 || index >= limit)
        throw EStringListError("List index out of bounds (" + IntToStr(index) + ")");
}

String TStringList::Strings(int index) const {
    CheckIndex(index, Count());
    return lines[index];
}

void TStringList::Put(int index, const String& text) {
    CheckIndex(index, Count());
    lines[index] = text;
}

void TStringList::Insert(int index, const String& text) {
    CheckIndex(index, Count() + 1);
    lines.insert(lines.begin() + index, text);
}

void TStringList::Delete(int index) {
    CheckIndex(index, Count());
    lines.erase(lines.begin() + index);
}
