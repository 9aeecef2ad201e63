/*
 * Table-driven checks of three path helpers: FileExtension, BaseName and EndsWithText. Each test
 * lists inputs with the expected answer, and SCOPED_TRACE tags any failure with the input that
 * caused it.
 */
#include "io/path_ops.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace tavrel {

namespace {

TEST(FileExtension, TakesTheTextAfterTheLastDot)
{
    struct Case
    {
        std::string_view path;
        std::optional<std::string> extension;
    };
    // The extension is whatever follows the last dot anywhere in the string, folder names
    // included. "ends." gives an empty extension, which is not the same as nullopt (no usable
    // dot). A leading dot alone gives nullopt.
    const Case cases[] = {
        {"slot.gs0", "gs0"},
        {"saves\\game.state", "state"},
        {"a.b.c", "c"},
        {"ends.", ""},
        // A dot in a folder name counts when the file name has none.
        {"saves.old\\slot", "old\\slot"},
        {"saves/sub.dir/slot", "dir/slot"},
        // Position 0 is never examined.
        {".gs0", std::nullopt},
        {"x.gs0", "gs0"},
        {"slot", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FileExtension(c.path), c.extension);
    }
}

TEST(BaseName, TakesTheLastNonEmptyPiece)
{
    struct Case
    {
        std::string_view path;
        std::string_view base;
    };
    // Both '/' and '\' separate pieces, and a trailing separator is skipped. A path made only of
    // separators comes back whole rather than as an empty string.
    const Case cases[] = {
        {"saves\\game.gs0", "game.gs0"},
        {"saves/sub/", "sub"},
        {"c:\\saves\\mixed/slot.gs1", "slot.gs1"},
        {"slot.gs0", "slot.gs0"},
        {"", ""},
        {"//", "//"},
        {"\\", "\\"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(BaseName(c.path), c.base);
    }
}

TEST(EndsWithText, ComparesTheLastThreeCharactersFoldingOnlyAsciiLetters)
{
    struct Case
    {
        std::string_view text;
        std::string_view tail;
        bool ends;
    };
    // Only a tail exactly three characters long can match, and only when the text has at least
    // three. Case is folded for A-Z/a-z alone, so "a@[" and "A`{" differ even though each pair of
    // bytes is 32 apart.
    const Case cases[] = {
        {"run.GME", "gme", true},
        {"game.gs0", "GS0", true},
        {"gme", "gme", true},
        {"me", "me", false},            // text shorter than three
        {"game.state", "state", false}, // tail not three long
        {"slot", "", false},
        {"file.*", "*", false},
        {"abc", "ab", false},
        // Bytes outside A-Z/a-z compare exactly: no Latin-1 folding.
        {"x\xC4\xC4\xC4", "\xE4\xE4\xE4", false},
        {"x\xC4\xC4\xC4", "\xC4\xC4\xC4", true},
        {"a@[", "A`{", false},
    };
    for (const Case &c : cases) {
        // Both strings go into the trace, since either one can decide the case.
        SCOPED_TRACE(std::string(c.text) + " / " + std::string(c.tail));
        EXPECT_EQ(EndsWithText(c.text, c.tail), c.ends);
    }
}

} // namespace

} // namespace tavrel
