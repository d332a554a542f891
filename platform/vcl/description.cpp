/*
 * Turns window-description text into a DescObject tree. A recursive-descent Parser walks the text
 * with a position and a running line number, and every error carries that line. Each property
 * value becomes a DescValue tagged with its kind, and the typed accessors throw EDescriptionError
 * when asked for the wrong kind. A process-wide map from class names to component factories is
 * also kept here, filled by RegisterComponentClass and read by FindComponentClass.
 */
#include "platform/vcl/description.h"

#include <cctype>
#include <cstdlib>
#include <map>

DescValue DescValue::MakeInteger(long long v) {
    DescValue d;
    d.kind = Integer;
    d.integer = v;
    // The integer is copied into decimal as well, so AsDouble can serve both numeric kinds.
    d.decimal = static_cast<double>(v);
    return d;
}

DescValue DescValue::MakeDecimal(double v) {
    DescValue d;
    d.kind = Decimal;
    d.decimal = v;
    return d;
}

DescValue DescValue::MakeText(const String& v) {
    DescValue d;
    d.kind = Text;
    d.text = v;
    return d;
}

DescValue DescValue::MakeIdent(const String& v) {
    DescValue d;
    d.kind = Ident;
    d.text = v;
    return d;
}

DescValue DescValue::MakeSet(std::vector<String> v) {
    DescValue d;
    d.kind = Set;
    d.items = std::move(v);
    return d;
}

DescValue DescValue::MakeList(std::vector<String> v) {
    DescValue d;
    d.kind = List;
    d.items = std::move(v);
    return d;
}

void DescValue::Wrong(const char* wanted) const {
    throw EDescriptionError(String("expected ") + wanted + " value");
}

int DescValue::AsInt() const {
    if (kind != Integer)
        Wrong("an integer");
    return static_cast<int>(integer);
}

double DescValue::AsDouble() const {
    if (kind != Integer && kind != Decimal)
        Wrong("a numeric");
    return decimal;
}

const String& DescValue::AsText() const {
    if (kind != Text)
        Wrong("a text");
    return text;
}

const String& DescValue::AsIdent() const {
    if (kind != Ident)
        Wrong("an identifier");
    return text;
}

bool DescValue::AsBool() const {
    // The comparison ignores case, so True, TRUE and false all work. A quoted 'True' fails in
    // AsIdent first.
    String v = LowerCase(AsIdent());
    if (v != "true" && v != "false")
        Wrong("a True or False");
    return v == "true";
}

bool DescValue::Has(const String& member) const {
    // Going through AsSet makes Has throw on a value that is not a set, rather than answering
    // false.
    for (const String& s : AsSet())
        if (s == member)
            return true;
    return false;
}

const std::vector<String>& DescValue::AsSet() const {
    if (kind != Set)
        Wrong("a set");
    return items;
}

const std::vector<String>& DescValue::AsList() const {
    if (kind != List)
        Wrong("a list");
    return items;
}

namespace {

class Parser {
  public:
    explicit Parser(const String& t) : text(t) {}
    DescObject Root();

  private:
    [[noreturn]] void Fail(const String& what) const {
        throw EDescriptionError("window description, line " + IntToStr(line) + ": " + what);
    }
    void SkipBlanks();
    // AtEnd and Peek both skip blanks first, so they move pos and line. Code that reads text[pos]
    // directly must call one of them beforehand.
    bool AtEnd() {
        SkipBlanks();
        return pos >= text.size();
    }
    char Peek() {
        SkipBlanks();
        return pos < text.size() ? text[pos] : '\0';
    }
    void Expect(char c);
    String Word();
    String QualifiedName();
    String QuotedText();
    DescValue Number();
    DescValue Value();
    std::vector<String> Items(char close, bool quoted);
    DescObject Object();

    const String& text;
    size_t pos = 0;
    int line = 1;
};

// A newline is counted when it is stepped over. A // comment stops before its newline, so the next
// pass still counts it.
void Parser::SkipBlanks() {
    while (pos < text.size()) {
        char c = text[pos];
        if (c == '\n')
            ++line;
        if (c == '/' && pos + 1 < text.size() && text[pos + 1] == '/') {
            while (pos < text.size() && text[pos] != '\n')
                ++pos;
            continue;
        }
        if (!std::isspace(static_cast<unsigned char>(c)))
            return;
        ++pos;
    }
}

void Parser::Expect(char c) {
    if (Peek() != c)
        Fail(String("expected '") + c + "'");
    ++pos;
}

String Parser::Word() {
    SkipBlanks();
    size_t b = pos;
    while (pos < text.size() &&
           (std::isalnum(static_cast<unsigned char>(text[pos])) || text[pos] == '_'))
        ++pos;
    if (b == pos)
        Fail("expected a name");
    return text.substr(b, pos - b);
}

// The dot is checked right after a word with no blank skipped, so Font.Style is one name and "Font
// . Style" is not.
String Parser::QualifiedName() {
    String name = Word();
    while (pos < text.size() && text[pos] == '.') {
        ++pos;
        name += "." + Word();
    }
    return name;
}

// 'it''s'#13#10'next' forms one text.
String Parser::QuotedText() {
    String out;
    SkipBlanks();
    while (pos < text.size() && (text[pos] == '\'' || text[pos] == '#')) {
        if (text[pos] == '#') {
            ++pos;
            size_t b = pos;
            while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])))
                ++pos;
            if (b == pos)
                Fail("expected a character code");
            out += static_cast<char>(std::atoi(text.substr(b, pos - b).c_str()));
            continue;
        }
        ++pos;
        for (;;) {
            // A raw newline inside quotes is an error. Line breaks must be written as codes such
            // as #13#10.
            if (pos >= text.size() || text[pos] == '\n')
                Fail("unterminated text");
            if (text[pos] == '\'') {
                if (pos + 1 < text.size() && text[pos + 1] == '\'') {
                    out += '\'';
                    pos += 2;
                    continue;
                }
                ++pos;
                break;
            }
            out += text[pos++];
        }
    }
    return out;
}

// Called only after Peek has skipped blanks, so pos is on the sign or first digit. -5 becomes an
// integer and 1.5 a decimal.
DescValue Parser::Number() {
    size_t b = pos;
    if (text[pos] == '-' || text[pos] == '+')
        ++pos;
    bool decimal = false;
    while (pos < text.size() &&
           (std::isdigit(static_cast<unsigned char>(text[pos])) || text[pos] == '.')) {
        decimal = decimal || text[pos] == '.';
        ++pos;
    }
    String n = text.substr(b, pos - b);
    if (n == "-" || n == "+" || n.empty())
        Fail("expected a number");
    return decimal ? DescValue::MakeDecimal(std::atof(n.c_str()))
                   : DescValue::MakeInteger(std::atoll(n.c_str()));
}

// Sets read bare words, and lists read quoted texts. At the end of the text Peek returns '\0', so
// the loop continues and AtEnd reports the unclosed list. The closing character is then consumed.
std::vector<String> Parser::Items(char close, bool quoted) {
    std::vector<String> out;
    while (Peek() != close) {
        if (AtEnd())
            Fail("unterminated list");
        if (quoted && Peek() != '\'' && Peek() != '#')
            Fail("expected a quoted text in the list");
        out.push_back(quoted ? QuotedText() : Word());
        // The comma is optional, so [fsBold fsItalic] reads the same as [fsBold, fsItalic].
        if (!quoted && Peek() == ',')
            ++pos;
    }
    ++pos;
    return out;
}

DescValue Parser::Value() {
    char c = Peek();
    if (c == '\'' || c == '#')
        return DescValue::MakeText(QuotedText());
    if (c == '-' || c == '+' || std::isdigit(static_cast<unsigned char>(c)))
        return Number();
    if (c == '[') {
        ++pos;
        return DescValue::MakeSet(Items(']', false));
    }
    if (c == '(') {
        ++pos;
        return DescValue::MakeList(Items(')', true));
    }
    return DescValue::MakeIdent(Word());
}

DescObject Parser::Object() {
    DescObject obj;
    obj.line = line;
    // For a nested object this is the line of its own keyword, because AtEnd had already skipped
    // blanks before the rewind.
    if (Word() != "object")
        Fail("expected 'object'");
    obj.name = Word();
    Expect(':');
    obj.className = Word();
    for (;;) {
        if (AtEnd())
            Fail("missing 'end' of " + obj.name);
        // The position and line are saved so a nested object can be rewound to let Object read its
        // own "object" keyword and record its line.
        size_t save = pos;
        int saveLine = line;
        String word = QualifiedName();
        if (word == "end")
            return obj;
        if (word == "object") {
            pos = save;
            line = saveLine;
            obj.children.push_back(Object());
            continue;
        }
        Expect('=');
        // Properties keep their order, and a repeated name is stored again rather than replaced.
        obj.props.emplace_back(word, Value());
    }
}

DescObject Parser::Root() {
    DescObject root = Object();
    // The whole text must be exactly one object. Anything after its end, other than blanks or
    // comments, is an error.
    if (!AtEnd())
        Fail("text after the last 'end'");
    return root;
}

// The map is a function-local static, so it is built on first use. Registrations made from other
// static initialisers therefore never reach an unbuilt map.
std::map<String, std::function<TComponent*(TComponent*)>>& Registry() {
    static std::map<String, std::function<TComponent*(TComponent*)>> registry;
    return registry;
}

} // namespace

DescObject ParseDescription(const String& text) {
    return Parser(text).Root();
}

void RegisterComponentClass(const String& className,
                            std::function<TComponent*(TComponent*)> create) {
    // Registering the same class name again replaces the earlier factory.
    Registry()[className] = std::move(create);
}

std::function<TComponent*(TComponent*)> FindComponentClass(const String& className) {
    auto it = Registry().find(className);
    // An unknown name gives an empty std::function, which tests false.
    return it == Registry().end() ? nullptr : it->second;
}
