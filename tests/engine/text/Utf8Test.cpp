// UTF-8 as the records and the withdrawal rules read it: which sequences are well formed, and how
// many characters a typed text holds.
#include "engine/text/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {
using namespace engine::Utf8;

TEST(Utf8, SequencesAreWellFormedOrNot) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t length;
    } cases[] = {
        {"ASCII", "a", 1},
        {"two bytes", "\xC3\xA9", 2},
        {"three bytes", "\xE2\x82\xAC", 3},
        {"four bytes", "\xF0\x9F\x98\x80", 4},
        {"the last code point", "\xF4\x8F\xBF\xBF", 4},
        {"overlong two", "\xC0\xAF", 0},
        {"overlong three", "\xE0\x80\x80", 0},
        {"overlong four", "\xF0\x80\x80\x80", 0},
        {"a surrogate", "\xED\xA0\x80", 0},
        {"past U+10FFFF", "\xF4\x90\x80\x80", 0},
        {"no such lead byte", "\xF5\x80\x80\x80", 0},
        {"a stray continuation byte", "\x80", 0},
        {"cut short", "\xE2\x82", 0},
        {"broken by ASCII", "\xE2\x41\xAC", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SequenceAt(c.text, 0), c.length) << c.name;
    EXPECT_EQ(SequenceAt("x\xC3\xA9", 1), 2u) << "from the middle of a text";
}

TEST(Utf8, CharactersAreCountedAsAPlayerCountsThem) {
    struct Case {
        std::string text;
        std::size_t characters;
    } cases[] = {
        {"", 0},
        {"Ahmed", 5},
        {"\xD8\xA3\xD8\xAD\xD9\x85\xD8\xAF", 4},      // an Arabic name
        {"\xE0\xA5\xA7\xE0\xA5\xA8\xE0\xA5\xA9", 3},  // Devanagari digits
        {"\xF0\x9F\x98\x80!", 2},
        {"\x80\x80", 0},  // continuation bytes start nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(Characters(c.text), c.characters) << c.text;
}

}  // namespace
