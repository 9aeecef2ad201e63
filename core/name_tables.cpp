/*
 * Holds each game's class, item and spell names as fixed arrays whose index is the code a record
 * stores, and bundles them into one NameTables per game. Callers pick a game's tables with
 * NameTablesFor, then turn a record's code into text with NameForCode or a chosen text back into a
 * code with CodeForName. Both lookups take any of the spans, including the spell-level and caravan
 * lists. All arrays are constexpr with static storage, so every span handed out stays valid for
 * the whole program.
 */
#include "core/name_tables.h"

#include <array>
#include <cstddef>

namespace tavrel {

namespace {

// Entries are the games' own texts, letter for letter, with their typos and
// repeats: "SKNT" is both Shining Force class 3 and 24, and Shining Force II
// spells 44-62 are real entries with empty names.

constexpr std::array<std::string_view, 32> kShiningForceClassNames{
    "SDMN", "KNT",  "WARR", "SKNT", "MAGE", "MONK", "HEAL", "ACHR", "ASKT", "BDMN", "WKNT",
    "DRGN", "RBT",  "WRWF", "SMR",  "NINJ", "HERO", "PLDN", "GLDR", "SBRN", "WIZD", "MSMK",
    "VICR", "BWMS", "SKNT", "SKYW", "SKYL", "GRDR", "CYBG", "WFBN", "YGRT", "MGCR",
};

// Both class tables have 32 entries, so the party check accepts class bytes 0-31 and refuses 32
// and up.
constexpr std::array<std::string_view, 32> kShiningForce2ClassNames{
    "SDMN", "KNTE", "WARR", "MAGE", "PRST", "ARCH", "BDMN", "WFMN", "RNGR", "PHNK", "THIF",
    "TORT", "HERO", "PLDN", "PGNT", "GLDT", "BRN",  "WIZ",  "SORC", "VICR", "MMNK", "SNIP",
    "BGRN", "BDBT", "WFBR", "BWNT", "PHNX", "NINJ", "MNST", "RBT",  "GLM",  "RDBN",
};

// 64 entries, one for each value of the six bits ItemCodeMask keeps in this game (0x3F); "Empty"
// sits at 63, this game's EmptyItemCode.
constexpr std::array<std::string_view, 64> kShiningForceItemNames{
    "Medical Herb",   "Healing Seed",
    "Antidote",       "Shower of Cure",
    "Angel Wing",     "Power Potion",
    "Defense Potion", "Legs of Haste",
    "Turbo Pepper",   "Bread of Life",
    "Power Ring",     "Shield Ring",
    "Speed Ring",     "Mobility Ring",
    "White Ring",     "Black Ring",
    "Evil Ring",      "Sugoi Mizugi",
    "Orb of Light",   "Moon Stone",
    "Lunar Dew",      "Kitui Huku",
    "Domingo Egg",    "Kenji",
    "Teppou",         "Kaku-chan",
    "Youji",          "Great Axe",
    "Kindan NoHako",  "Short Sword",
    "Middle Sword",   "Long Sword",
    "Steel Sword",    "Broad Sword",
    "Doom Blade",     "Katana",
    "Elven Arrow",    "Sword of Darkness",
    "Sword of Light", "Chaos Breaker",
    "Bronze Lance",   "Steel Lance",
    "Chrome Lance",   "Devil Lance",
    "Halberd",        "Spear",
    "Power Spear",    "Valkyrie",
    "Hand Axe",       "Middle Axe",
    "Battle Axe",     "Heat Axe",
    "Atlas",          "Wooden Staff",
    "Guardina Staff", "Holy Staff",
    "Power Staff",    "Demon Rod",
    "Yogurt Ring",    "Wooden Arrow",
    "Steel Arrow",    "Assault Shell",
    "Buster Shot",    "Empty",
};

// 128 entries for the seven-bit item code (mask 0x7F), with "Empty" at 127. Spellings differ from
// the Shining Force table, e.g. "Angel wing" against "Angel Wing", so a name found in one game may
// be absent from the other.
constexpr std::array<std::string_view, 128> kShiningForce2ItemNames{
    "Medical Herb",   "Healing Seed",    "Healing Drop",    "Antidote",       "Angel wing",
    "Fairy powder",   "Healing water",   "Fairy tear",      "Healing Rain",   "Power water",
    "Protect milk",   "Quick chicken",   "Running Pimento", "Cheerful bread", "Bright honey",
    "Brave apple",    "Shining Ball",    "Blizzard",        "Holy Thunder",   "Power Ring",
    "Protect Ring",   "Quick Ring",      "Running Ring",    "White Ring",     "Black Ring",
    "Evil Ring",      "Leather Glove",   "Power Glove",     "Brass Knuckles", "Iron Knuckles",
    "Misty Knuckles", "Giant Knuckles",  "Evil Knuckles",   "Short axe",      "Hand axe",
    "Middle axe",     "Power axe",       "Bttle axe",       "Large axe",      "Great axe",
    "Heat axe",       "Atlas axe",       "Ground axe",      "Rune axe",       "Evil axe",
    "Wooden arrow",   "Iron arrow",      "Steel arrow",     "Robbin arrow",   "Assault Shell",
    "Great Shot",     "Nazca Cannon",    "Buster Shot",     "Hyper Cannon",   "Grand Cannon",
    "Evil Shot",      "Wodden Stick",    "Short Sword",     "Middle Sword",   "Long Sword",
    "Steel Sword",    "Achilles Sword",  "Broad Sword",     "Buster Sword",   "Great Sword",
    "Critical Sword", "Battle Sword",    "Force Sword",     "Counter Sword",  "Levanter",
    "Dark Sword",     "Wooden Sword",    "Short spear",     "Bronze lance",   "Spear",
    "Steel Lance",    "Power Spear",     "Heavy Lance",     "Javelin",        "Chrome Lance",
    "Valkyrie",       "Holy Lance",      "Mist Javelin",    "Halberd",        "Evil Lance",
    "Wodden Rod",     "Short Rod",       "Bronze Rod",      "Iron Rod",       "Power Stick",
    "Flail",          "Guardian Staff",  "Indra Staff",     "Mage Staff",     "Wish Staff",
    "Great Rod",      "Supply Staff",    "Holy Staff",      "Freeze Staff",   "Goddess Staff",
    "Mystery Staff",  "Demon Rod",       "Iron Ball",       "Short Knife",    "Dagger",
    "Knife",          "Thieve's Dagger", "Katana",          "Ninja Katana",   "Gisarme",
    "Taros Sword",    "Right of Hope",   "Wodden Pannel",   "Sky Orb",        "Cannon",
    "Dry Stone",      "Dynamite",        "Arm of Golem",    "Pegasus Wing",   "Warrior Pride",
    "Silver Tank",    "Secret Book",     "Vigor Ball",      "Mithril",        "Life Ring",
    "Cotton Ball",    "Chirrup Sandals", "Empty",
};

// 17 entries: "- None -" is 16, this game's NoneSpellCode, and the party check refuses a spell
// code of 17 or more.
constexpr std::array<std::string_view, 17> kShiningForceSpellNames{
    "Heal",  "Aura",   "Detox", "Quick",  "Slow",   "Boost", "Dispel", "Shield",   "Muddle",
    "Blaze", "Freeze", "Bolt",  "Desoul", "Egress", "dummy", "Sleep",  "- None -",
};

// 64 entries, every value kSpellCodeMask (0x3F) can leave, so each six-bit code has a row; "- None
// -" is 63.
constexpr std::array<std::string_view, 64> kShiningForce2SpellNames{
    "Heal",   "Aura",   "Detox",  "Boost",  "Slow",   "Attack", "Dispel", "Muddle",
    "Desoul", "Sleep",  "Egress", "Blaze",  "Freeze", "Bolt",   "Blast",  "Spoit",
    "Healin", "Flame",  "Snow",   "Demon",  "Power",  "Guard",  "Speed",  "Idaten",
    "Health", "B.Rock", "Laser",  "Katon",  "Raijin", "Dao",    "Apollo", "Neptun",
    "Atlas",  "Powder", "G.Tear", "Hanny",  "Brave",  "F.Ball", "Brezad", "Thundr",
    "Aqua",   "Kiwi",   "Shine",  "Oddeye", "",       "",       "",       "",
    "",       "",       "",       "",       "",       "",       "",       "",
    "",       "",       "",       "",       "",       "",       "",       "- None -",
};

// Four levels, the values 0-3 left when a byte is shifted right by kSpellLevelShift (6).
constexpr std::array<std::string_view, 4> kSpellLevelNames{
    "1",
    "2",
    "3",
    "4",
};

// The spans refer to the static arrays above and copy none of their entries.
constexpr NameTables kShiningForceTables{
    .class_names = kShiningForceClassNames,
    .item_names = kShiningForceItemNames,
    .spell_names = kShiningForceSpellNames,
};

constexpr NameTables kShiningForce2Tables{
    .class_names = kShiningForce2ClassNames,
    .item_names = kShiningForce2ItemNames,
    .spell_names = kShiningForce2SpellNames,
};

} // namespace

// Any mode other than ShiningForce gets the Shining Force II tables, the same choice ProfileFor
// makes.
const NameTables &NameTablesFor(GameMode game)
{
    return game == GameMode::ShiningForce ? kShiningForceTables : kShiningForce2Tables;
}

std::span<const std::string_view> SpellLevelNames()
{
    return kSpellLevelNames;
}

// Shining Force II's item table whatever game is being edited.
std::span<const std::string_view> CaravanItemNames()
{
    return kShiningForce2ItemNames;
}

// A linear scan that returns the first match, so a repeated name always yields its lower code:
// "SKNT" in the Shining Force classes gives 3, never 24.
std::optional<int> CodeForName(std::span<const std::string_view> table, std::string_view name)
{
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i] == name)
            return static_cast<int>(i);
    }
    return std::nullopt;
}

std::optional<std::string_view> NameForCode(std::span<const std::string_view> table, int code)
{
    // Both ends are checked: -1, and any code at or past the size, such as 17 in the Shining Force
    // spell table, give nullopt instead of reading outside the array.
    if (code < 0 || static_cast<std::size_t>(code) >= table.size())
        return std::nullopt;
    return table[static_cast<std::size_t>(code)];
}

} // namespace tavrel
