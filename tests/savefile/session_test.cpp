/*
 * Checks how a session writes items into its caravan list and when an opened file gets its roster
 * located. Each test builds its session by hand from a loaded test image, and Entry and Count read
 * bytes back at the same addresses it gives the roster.
 */
#include "savefile/session.h"

#include "tests/support/test_images.h"

#include <gtest/gtest.h>

namespace tavrel {

namespace {

constexpr std::uint8_t kFree = 0x7F;

// A Shining Force II session whose caravan holds codes 10 and 11 in front.
Session Sf2Session(std::size_t size = kGensImageSize)
{
    Session session;
    session.image = LoadedImage(Sf2Image(size), "slot.gs0");
    session.roster.base = kSf2RosterBase;
    session.roster.caravan_count = kSf2RosterBase + 3653;
    session.roster.caravan_list = kSf2RosterBase + 3654;
    return session;
}

std::uint8_t Entry(const Session &session, std::size_t entry)
{
    return session.image.bytes[kSf2RosterBase + 3654 + entry];
}

std::uint8_t Count(const Session &session)
{
    return session.image.bytes[kSf2RosterBase + 3653];
}

TEST(Session, ACaravanEntryKeepsTheUsedEntriesInFront)
{
    Session session = Sf2Session();
    // Entry 40 lies past the two used entries, so the item lands at entry 2, which is returned;
    // entry 40 keeps kFree and the count goes from 2 to 3.
    EXPECT_EQ(StoreCaravanEntry(session, 40, 7), 2u) << "a new item joins the used entries";
    EXPECT_EQ(Entry(session, 2), 7);
    EXPECT_EQ(Entry(session, 40), kFree);
    EXPECT_EQ(Count(session), 3);

    // Storing kFree at entry 0 removes code 10 and shifts 11 and 7 down, so the used entries stay
    // packed from entry 0.
    EXPECT_EQ(StoreCaravanEntry(session, 0, kFree), 0u) << "a removed item closes its gap";
    EXPECT_EQ(Entry(session, 0), 11);
    EXPECT_EQ(Entry(session, 1), 7);
    EXPECT_EQ(Count(session), 2);
}

TEST(Session, ACaravanOutsideTheImageOrPastItsEntriesIsNotWritten)
{
    Session session = Sf2Session();
    const std::vector<std::uint8_t> before = session.image.bytes;
    // Three refusals return nullopt: entry 64, a roster with no caravan list, then a Shining Force
    // session; the image must be unchanged byte for byte.
    EXPECT_EQ(StoreCaravanEntry(session, 64, 7), std::nullopt);
    session.roster.caravan_list.reset();
    EXPECT_EQ(StoreCaravanEntry(session, 0, 7), std::nullopt);
    session.game = GameMode::ShiningForce;
    EXPECT_EQ(StoreCaravanEntry(session, 0, 7), std::nullopt);
    EXPECT_EQ(session.image.bytes, before);
}

TEST(Session, AFileLocatesOnOpenWhenTheTableKnowsItOrEveryOpenSearches)
{
    OffsetTable offsets;
    RegisterBuiltInOffsets(offsets);
    Session session;
    // With the flag set, every open locates; without it, a gs0 file in Shining Force II locates
    // because the built-in table knows it.
    EXPECT_FALSE(LocatesOnOpen(session, offsets, false)) << "no file";
    EXPECT_TRUE(LocatesOnOpen(session, offsets, true));
    session.image.path = "slot.gs0";
    EXPECT_TRUE(LocatesOnOpen(session, offsets, false));
    session.image.path = "slot.kes";
    session.game = GameMode::ShiningForce;
    EXPECT_FALSE(LocatesOnOpen(session, offsets, false)) << "no kes entry for Shining Force";
    EXPECT_TRUE(LocatesOnOpen(session, offsets, true));
}

} // namespace

} // namespace tavrel
