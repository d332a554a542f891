/*
 * Tests the byte scrambler and the installation key through two helpers that run Scramble or
 * Unscramble into a sentinel-filled buffer. The scrambler cases check four things: every byte of
 * the alphabet stays in range and round-trips under every key byte, the length limit and key cycle
 * hold, the upper bound behaves as shown, and another key gives other text. The key cases check
 * the key's length, that it holds only letters and digits, that it is the same on each call, and
 * that a missing or empty machine id gives the same fallback.
 */
#include "console/settings/installationkey.h"
#include "console/settings/scrambler.h"

#include "tempdir.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The buffer is one byte longer than the text and filled with 0x7f, and the result stops at the
// first NUL, so a scrambler that writes no terminator returns a string one byte too long and fails
// the size checks.
std::string Scrambled(const char* key, const std::string& text, int n) {
    std::string out(text.size() + 1, '\x7f');
    EXPECT_EQ(0, Scramble(key, text.c_str(), out.data(), n));
    return out.c_str();
}

std::string Unscrambled(const char* key, const std::string& text, int n) {
    std::string out(text.size() + 1, '\x7f');
    EXPECT_EQ(0, Unscramble(key, text.c_str(), out.data(), n));
    return out.c_str();
}

} // namespace

TEST(Scrambler, EveryByteInRangeSurvivesUnderEveryKeyByte) {
    // Each text byte meets each key byte the alphabet can hold, at every key
    // position; the scrambled byte must never be a control character.
    std::string text;
    for (int t = ScrambleLowerBound; t < ScrambleUpperBound; ++t)
        text += static_cast<char>(t);
    // Key bytes run from 1 to the width of the alphabet, and a one-byte key applies the same key
    // byte at every position of the text.
    for (int c = 1; c <= ScrambleUpperBound - ScrambleLowerBound; ++c) {
        const char key[2] = {static_cast<char>(c), '\0'};
        std::string scrambled = Scrambled(key, text, static_cast<int>(text.size()));
        ASSERT_EQ(text.size(), scrambled.size()) << "key byte " << c;
        // Unsigned, so bytes above 127 compare as positive against the bounds.
        for (unsigned char s : scrambled) {
            ASSERT_GE(s, ScrambleLowerBound) << "key byte " << c;
            ASSERT_LE(s, ScrambleUpperBound) << "key byte " << c;
        }
        ASSERT_EQ(text, Unscrambled(key, scrambled, static_cast<int>(scrambled.size())))
            << "key byte " << c;
    }
}

TEST(Scrambler, PasswordsAndCommandLinesRoundTrip) {
    const char* key = "Ab3dE9gH";
    for (std::string text : {"",
                             "p",
                             "pass word \"quoted\" 'single'",
                             "pässwörd €uro 日本",
                             "korvane -pids \"handledprods.txt\" -qh x -pa secret"}) {
        std::string scrambled = Scrambled(key, text, static_cast<int>(text.size()));
        EXPECT_EQ(std::string::npos, scrambled.find_first_of("\r\n")) << text;
        EXPECT_EQ(text, Unscrambled(key, scrambled, static_cast<int>(scrambled.size())));
    }
}

TEST(Scrambler, LimitKeyCycleAndUpperBound) {
    const char* key = "ABCDEFGH";
    // n caps how many bytes are read: 0 gives an empty result, 3 matches scrambling a three-byte
    // text, and a limit past the end stops at the text's terminator.
    EXPECT_EQ("", Scrambled(key, "secret", 0));
    EXPECT_EQ(Scrambled(key, "sec", 3), Scrambled(key, "secret", 3));
    EXPECT_EQ(3u, Scrambled(key, "secret", 3).size());
    EXPECT_EQ(Scrambled(key, "secret", 6), Scrambled(key, "secret", 100));

    // Bytes 0 and 8 meet the key's first character.
    std::string nine = Scrambled(key, "xxxxxxxxx", 9);
    EXPECT_EQ(nine[0], nine[8]);
    // A different key byte at position 1 changes the output for the same plain byte.
    EXPECT_NE(nine[0], nine[1]);

    // A byte equal to the upper bound lies outside the alphabet and comes back as the lower bound.
    std::string top(1, static_cast<char>(ScrambleUpperBound));
    EXPECT_EQ(std::string(1, static_cast<char>(ScrambleLowerBound)),
              Unscrambled(key, Scrambled(key, top, 1), 1));
}

TEST(Scrambler, AnotherKeyDoesNotUnscramble) {
    std::string scrambled = Scrambled("ABCDEFGH", "secret", 6);
    EXPECT_NE("secret", Unscrambled("BBCDEFGH", scrambled, 6));
}

TEST(InstallationKey, EightLettersOrDigitsFromMachineAndDirectory) {
    TempDir dir;
    std::string id = dir.Write("machine-id", "0123456789abcdef0123456789abcdef\n");
    std::string other = dir.Write("other-id", "fedcba9876543210fedcba9876543210\n");
    // Each buffer holds the eight key characters and their terminator.
    char a[9], b[9], c[9], d[9];
    ComputeInstallationKey(id.c_str(), "/opt/korvane", a);
    ComputeInstallationKey(id.c_str(), "/opt/korvane", b);
    ComputeInstallationKey(id.c_str(), "/opt/korvane2", c);
    ComputeInstallationKey(other.c_str(), "/opt/korvane", d);
    EXPECT_EQ(8u, std::string(a).size());
    for (char ch : std::string(a))
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(ch))) << a;
    EXPECT_STREQ(a, b);
    EXPECT_STRNE(a, c);
    EXPECT_STRNE(a, d);
}

TEST(InstallationKey, MissingOrEmptyMachineIdFallsBackAlike) {
    TempDir dir;
    std::string empty = dir.Write("empty-id", "");
    char missing[9], blank[9];
    // A missing file and an empty one take the same fallback, so the two keys match.
    ComputeInstallationKey(dir.File("none").c_str(), "/opt/korvane", missing);
    ComputeInstallationKey(empty.c_str(), "/opt/korvane", blank);
    EXPECT_EQ(8u, std::string(missing).size());
    EXPECT_STREQ(missing, blank);
}
