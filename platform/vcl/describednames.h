// The names a form binds, held against its window description while the
// program is compiled. A form lists each component field with its class and
// each handler once; this check finds, in one pass over the description,
// the first described component that the list lacks or gives another
// class, the first handler the description names that the list lacks, and
// otherwise the first listed name that the description never uses:
//
//   constexpr char kDescription[] = R"(object DlgInfo: TDlgInfo ...)";
//   constexpr BoundName kBound[] = {{"TButton", "ButtOk"}, {nullptr, "FormShow"}};
//   static_assert(DescriptionAgrees<DescriptionMismatch(kDescription, kBound)>::value);
//
// The form itself, the first object, is not a component of the list. The
// lines read are "object Name: TClass" and "OnEvent = Handler"; any other
// line starting with "object " counts as a mismatch, so that a component
// written otherwise is not passed over.
#pragma once

#include <cstddef>
#include <string_view>

struct BoundName {
    const char* className; // null for a handler
    const char* name;
};

namespace describednames {

constexpr bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

constexpr std::string_view LeadingName(std::string_view text) {
    std::size_t n = 0;
    while (n < text.size() && IsNameChar(text[n]))
        ++n;
    return text.substr(0, n);
}

constexpr std::string_view WithoutIndent(std::string_view line) {
    std::size_t n = 0;
    while (n < line.size() && (line[n] == ' ' || line[n] == '\t'))
        ++n;
    return line.substr(n);
}

struct Line {
    enum Kind { Other, Component, Handler, Unreadable } kind = Other;
    std::string_view name;
    std::string_view className;
};

constexpr Line ReadObject(std::string_view rest) {
    const std::string_view name = LeadingName(rest);
    rest = rest.substr(name.size());
    if (name.empty() || rest.substr(0, 2) != ": ")
        return {Line::Unreadable, {}, {}};
    const std::string_view className = LeadingName(rest.substr(2));
    if (className.empty() || className.size() != rest.size() - 2)
        return {Line::Unreadable, {}, {}};
    return {Line::Component, name, className};
}

// An event is an "On" property whose value is a name, as the loader takes it.
constexpr Line ReadEvent(std::string_view line) {
    const std::string_view property = LeadingName(line);
    const std::string_view rest = line.substr(property.size());
    if (property.size() <= 2 || rest.substr(0, 3) != " = ")
        return {};
    const std::string_view handler = LeadingName(rest.substr(3));
    if (handler.empty() || handler.size() != rest.size() - 3 ||
        (handler[0] >= '0' && handler[0] <= '9'))
        return {};
    return {Line::Handler, handler, {}};
}

constexpr Line ReadLine(std::string_view line) {
    line = WithoutIndent(line);
    if (line.size() > 0 && line.back() == '\r')
        line.remove_suffix(1);
    if (line.substr(0, 7) == "object ")
        return ReadObject(line.substr(7));
    if (line.substr(0, 2) == "On")
        return ReadEvent(line);
    return {};
}

// The row of the list that binds this line's name, or -1.
template <std::size_t N> constexpr int RowOf(const Line& line, const BoundName (&bound)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
        const bool handler = bound[i].className == nullptr;
        if ((line.kind == Line::Handler) == handler && line.name == bound[i].name)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace describednames

// 0 when description and list agree; else the description's line that does
// not (the line of a raw literal's opening quote is line 1), or minus the
// list's row (counted from 1) that the description never uses.
template <std::size_t N>
constexpr int DescriptionMismatch(std::string_view description, const BoundName (&bound)[N]) {
    using describednames::Line;
    bool used[N] = {};
    bool formSeen = false;
    int lineNumber = 0;
    for (std::size_t start = 0; start <= description.size();) {
        std::size_t end = description.find('\n', start);
        if (end == std::string_view::npos)
            end = description.size();
        ++lineNumber;
        const Line line = describednames::ReadLine(description.substr(start, end - start));
        start = end + 1;
        if (line.kind == Line::Unreadable)
            return lineNumber;
        if (line.kind == Line::Other || (line.kind == Line::Component && !formSeen)) {
            formSeen = formSeen || line.kind == Line::Component;
            continue;
        }
        const int row = describednames::RowOf(line, bound);
        if (row < 0 || (line.kind == Line::Component && line.className != bound[row].className))
            return lineNumber;
        used[row] = true;
    }
    for (std::size_t i = 0; i < N; ++i)
        if (!used[i])
            return -static_cast<int>(i + 1);
    return 0;
}

// Instantiated with a mismatch, it fails and its argument shows where.
template <int Mismatch> struct DescriptionAgrees {
    static_assert(Mismatch == 0,
                  "the window description and the form's list of components and handlers differ: "
                  "a positive number is the description's line, a negative one the list's row");
    static constexpr bool value = true;
};
