/*
 * Parses, looks up and formats the table that says where the roster lies in snap saves, keyed by
 * extension pattern and game. ParseOffsetLine reads one line of the offsets file with small
 * scanners that copy scanf's "%s %X %d" behaviour, each one consuming its string_view as it goes.
 * RegisterBuiltInOffsets fills the same table directly. LookupOffset walks the table in order, so
 * the first entry for a pattern and game wins over later ones. The Format functions turn an entry
 * back into a file line or a list line.
 */
#include "savefile/offset_table.h"

#include "io/path_ops.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <limits>

namespace tavrel {

namespace {

// The "%11s" of the offsets file: a longer first field is not a pattern.
constexpr std::size_t kMaxPatternLength = 11;
// Larger than any 32-bit magnitude; digits beyond it cannot change the verdict.
constexpr std::uint64_t kSaturated = std::uint64_t{1} << 33;
// The widest magnitude a 32-bit %X can hold; ParseOffsetLine rejects anything beyond it in either
// direction, and every saturated value (2^33) lies beyond it.
constexpr std::int64_t kMaxOffsetMagnitude = 0xFFFFFFFF;
// The hex offset of a list line is padded with trailing spaces to at least this width, so "10C78"
// becomes "10C78 "; a longer offset is left whole.
constexpr std::size_t kListOffsetWidth = 6;

bool IsWhite(char c)
{
    // These are the six characters isspace accepts in the C locale, listed here so the test never
    // consults the locale.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void SkipWhite(std::string_view &text)
{
    while (!text.empty() && IsWhite(text.front()))
        text.remove_prefix(1);
}

// Skips leading white space, returns the run of non-white characters after it and leaves text just
// past that run; returns empty when only white space remains.
std::string_view TakeWord(std::string_view &text)
{
    SkipWhite(text);
    std::size_t length = 0;
    while (length < text.size() && !IsWhite(text[length]))
        ++length;
    const std::string_view word = text.substr(0, length);
    text.remove_prefix(length);
    return word;
}

// Any non-hex character gets int max, so a single "< base" test rejects it in base 10 and base 16
// alike; 'a' gives 10, which base 10 also rejects.
int DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return std::numeric_limits<int>::max();
}

// "0x" counts as a prefix only when a hex digit follows, so in "0x" or "0xg" the '0' is read as
// the digit zero.
bool StartsWithHexPrefix(std::string_view text)
{
    return text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') &&
           DigitValue(text[2]) < 16;
}

// What scanf passes over before the digits: white space, a sign and, for base
// 16, a "0x" that a digit follows. True for a '-'.
bool TakeNumberStart(std::string_view &text, int base)
{
    SkipWhite(text);
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+'))
        text.remove_prefix(1);
    if (base == 16 && StartsWithHexPrefix(text))
        text.remove_prefix(2);
    return negative;
}

// A number read the way scanf reads "%X" (base 16) or "%d" (base 10): white
// space, an optional sign, for base 16 an optional "0x", then digits. None
// when there is no digit; magnitudes above 32 bits come back saturated.
std::optional<std::int64_t> TakeNumber(std::string_view &text, int base)
{
    const bool negative = TakeNumberStart(text, base);
    std::uint64_t magnitude = 0;
    std::size_t length = 0;
    // Each step clamps at kSaturated, so the product never overflows 64 bits: "123456789AB"
    // reaches 2^33 at its 'A' and stays there.
    for (; length < text.size() && DigitValue(text[length]) < base; ++length) {
        const auto digit = static_cast<std::uint64_t>(DigitValue(text[length]));
        magnitude = std::min(magnitude * static_cast<std::uint64_t>(base) + digit, kSaturated);
    }
    // With no digit nothing more is removed, but the white space, sign and prefix taken by
    // TakeNumberStart are already gone from text.
    if (length == 0)
        return std::nullopt;
    text.remove_prefix(length);
    const auto value = static_cast<std::int64_t>(magnitude);
    return negative ? -value : value;
}

bool FitsInt32(std::int64_t value)
{
    return value >= std::numeric_limits<std::int32_t>::min() &&
           value <= std::numeric_limits<std::int32_t>::max();
}

// Eight hex digits plus the terminator fill the buffer exactly; a negative offset prints as its
// 32-bit two's complement, so -1 prints as FFFFFFFF.
std::string UpperHex(std::int32_t value)
{
    char text[9];
    std::snprintf(text, sizeof text, "%" PRIX32, static_cast<std::uint32_t>(value));
    return text;
}

} // namespace

// Unsigned arithmetic wraps modulo 2^32 and keeps the low 32 bits of a long number; '-' then
// negates in the same unsigned arithmetic before the cast, so "-10" gives -16.
std::int32_t ReadHexOffset(std::string_view text)
{
    const bool negative = TakeNumberStart(text, 16);
    std::uint32_t value = 0;
    for (; !text.empty() && DigitValue(text.front()) < 16; text.remove_prefix(1))
        value = value * 16 + static_cast<std::uint32_t>(DigitValue(text.front()));
    return static_cast<std::int32_t>(negative ? 0u - value : value);
}

OffsetEntry &AddOffsetEntry(OffsetTable &table, std::string pattern, std::int32_t roster_offset,
                            int game, bool hard_coded)
{
    // A deque's emplace_back returns the new element, and appending never moves existing entries,
    // so the returned reference stays valid as more entries are added.
    return table.emplace_back(OffsetEntry{.pattern = std::move(pattern),
                                          .roster_offset = roster_offset,
                                          .game = game,
                                          .hard_coded = hard_coded});
}

bool ParseOffsetLine(OffsetTable &table, std::string_view line, bool hard_coded)
{
    const std::string_view pattern = TakeWord(line);
    if (pattern.empty() || pattern.size() > kMaxPatternLength)
        return false;
    // "%X" takes a sign and wraps: "-1" is FFFFFFFF.
    const std::optional<std::int64_t> offset = TakeNumber(line, 16);
    // The bound is symmetric, so "-FFFFFFFF" is accepted and wraps to 1, while "1FFFFFFFF" is
    // refused.
    if (!offset || *offset > kMaxOffsetMagnitude || *offset < -kMaxOffsetMagnitude)
        return false;
    // A missing game is allowed and becomes 0; a game that is present must fit an int, and
    // anything after it on the line is ignored.
    const std::optional<std::int64_t> game = TakeNumber(line, 10);
    if (game && !FitsInt32(*game))
        return false;
    AddOffsetEntry(table, std::string(pattern),
                   static_cast<std::int32_t>(static_cast<std::uint32_t>(*offset)),
                   static_cast<int>(game.value_or(0)), hard_coded);
    return true;
}

// The lengths must agree, so "gs*" matches "gs1" but neither "gs" nor "gs12"; the comparison is
// case-sensitive.
bool PatternMatches(std::string_view extension, std::string_view pattern)
{
    return std::equal(extension.begin(), extension.end(), pattern.begin(), pattern.end(),
                      [](char e, char p) { return p == '*' || p == e; });
}

std::int32_t LookupOffset(const OffsetTable &table, const std::optional<std::string> &path,
                          GameMode game)
{
    if (!path)
        return -1;
    // A path with no extension is matched as the empty extension, which only an entry with an
    // empty pattern can match.
    const std::string extension = FileExtension(*path).value_or("");
    for (const OffsetEntry &entry : table) {
        if (entry.game == static_cast<int>(game) && PatternMatches(extension, entry.pattern))
            return entry.roster_offset;
    }
    return -1;
}

void RegisterBuiltInOffsets(OffsetTable &table)
{
    // Since LookupOffset takes the first match, these entries win over any entry appended later
    // with the same pattern and game.
    ParseOffsetLine(table, "gs* 10C78 0", true);
    AddOffsetEntry(table, "gs*", 0xC10A, 1, true);
    AddOffsetEntry(table, "ks*", 0x10898, 0, true);
    AddOffsetEntry(table, "ks*", 0xBD2A, 1, true);
    AddOffsetEntry(table, "kes", 0xE800, 0, true);
}

// Returns an index rather than a reference, so a caller can change the entry in place by its
// position.
std::optional<std::size_t> FindOffsetEntry(const OffsetTable &table, std::string_view pattern,
                                           GameMode game)
{
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].pattern == pattern && table[i].game == static_cast<int>(game))
            return i;
    }
    return std::nullopt;
}

std::string FormatOffsetLine(const OffsetEntry &entry)
{
    return entry.pattern + ' ' + UpperHex(entry.roster_offset) + ' ' + std::to_string(entry.game);
}

// The space before the marker is always present; "^" follows it only for a built-in entry.
std::string FormatOffsetListLine(const OffsetEntry &entry)
{
    std::string offset = UpperHex(entry.roster_offset);
    offset.resize(std::max(offset.size(), kListOffsetWidth), ' ');
    return entry.pattern + " at " + offset + " for " + std::string(GameName(entry.game)) + ' ' +
           (entry.hard_coded ? "^" : "");
}

} // namespace tavrel
