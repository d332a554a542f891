#pragma once
// Integer conversion from the start of a text, as the C library's strtol
// reads it (leading white space, a sign, digits in base 10, or with base 0 a
// leading 0x for hexadecimal and 0 for octal), but over a bounded range and
// with the value clamped to int.

// True when at least one digit was converted; value is then set.
bool ParseLeadingInt(const char* begin, const char* end, int base, int& value);
bool ParseLeadingInt(const char* text, int base, int& value);

// The same conversion over a text that arrives in pieces, holding only the
// value so far: a number of any length costs no memory.
class LeadingIntReader {
  public:
    explicit LeadingIntReader(int base) : base_(base) {}
    // Takes the next piece of the text; false once the number has ended, so
    // that later pieces cannot change the result.
    bool Feed(const char* begin, const char* end);
    // After the last piece: true with the value when a digit was converted.
    bool Result(int& value) const;

  private:
    enum class Step { Blanks, Sign, Zero, ZeroX, Digits, Ended };
    bool Take(char c); // false when c is not part of the number
    void Digit(int digit);

    int base_;
    Step step_ = Step::Blanks;
    bool negative_ = false;
    bool digits_ = false;
    long long magnitude_ = 0;
};
