/*
 * Checks that FindInFile, which reads a file from disk and reports each place of a name through a
 * callback, gives the same places as FindName run over the whole decoded image. PlacesInImage
 * builds the expected list, and PlacesInFile runs the real search on a copy written to the
 * temporary folder, requiring success and no message. The large plain file puts names on and
 * around the piece seams, and the container test covers images that must be decoded first.
 */
#include "savefile/save_image.h"

#include "formats/container.h"
#include "io/real_file_system.h"
#include "savefile/roster.h"

#include "tests/common/temp_dir.h"
#include "tests/savefile/capture_messenger.h"
#include "tests/support/container_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace tavrel {

namespace {

using test_files::Bytes;

// The places the search gives in the image decoded whole, one after another.
std::vector<std::size_t> PlacesInImage(const Bytes &file, std::string_view name)
{
    const Parsed<DecodedFile> decoded = DecodeFile(file);
    EXPECT_TRUE(decoded) << decoded.error();
    const Bytes &image = decoded->image;
    std::vector<std::size_t> places;
    // Each search restarts two bytes past the previous hit, so hits two bytes apart, as inside the
    // BOBOBOBOB run, are all reported.
    for (auto hit = FindName(image, name, 0); hit; hit = FindName(image, name, *hit + 2))
        places.push_back(*hit);
    return places;
}

std::vector<std::size_t> PlacesInFile(const TempDir &dir, const Bytes &file, std::string_view name)
{
    dir.Write("state", file);
    CaptureMessenger messenger;
    std::vector<std::size_t> places;
    const FileResult result = FindInFile(messenger, dir.File("state"), name, DiskFileSystem(),
                                         [&](std::size_t place) { places.push_back(place); });
    EXPECT_TRUE(result.ok());
    EXPECT_TRUE(messenger.shown.empty());
    return places;
}

// A large file of no known format, with names where the search reads it in
// pieces of 96 KiB: across each seam, right before and after one, in runs that
// overlap, and at the very end.
Bytes LargePlainFile()
{
    constexpr std::size_t kPiece = 96 << 10;
    // The file is five pieces plus 123 bytes long. The name at 5 * kPiece + 118 therefore ends on
    // the last byte, since 118 + 5 = 123.
    Bytes file = test_files::Filler(5 * kPiece + 123, 7);
    for (const std::size_t place : {std::size_t{0}, kPiece - 5, kPiece - 3, kPiece, 2 * kPiece - 1,
                                    3 * kPiece - 4, 5 * kPiece + 118})
        std::ranges::copy(std::string_view("BOWIE"), file.begin() + place);
    std::ranges::copy(std::string_view("BOBOBOBOB"), file.begin() + 4 * kPiece - 3);
    // These zeros cut names. kPiece - 1 falls in the overlapping names written at kPiece - 5 and
    // kPiece - 3, and 4 * kPiece is the fourth byte of the BOBOBOBOB run.
    file[kPiece - 1] = 0;
    file[4 * kPiece] = 0;
    return file;
}

TEST(FindInFile, APlainFileReadInPiecesGivesThePlacesOfItsWholeImage)
{
    TempDir dir;
    const Bytes file = LargePlainFile();
    // The first 0x1000 bytes and the size must mark the file as its own image, so it is searched
    // without decoding.
    ASSERT_TRUE(IsOwnImage(std::span(file).first(0x1000), file.size()));
    // The empty name and the single letter are included, and every name must be found at least
    // once.
    for (const std::string_view name : {"BOWIE", "BOB", "", "WIE", "B"}) {
        SCOPED_TRACE(std::string(name));
        const std::vector<std::size_t> places = PlacesInFile(dir, file, name);
        EXPECT_FALSE(places.empty());
        EXPECT_EQ(places, PlacesInImage(file, name));
    }
    // A name longer than a piece still spans the seams it crosses.
    const std::string longer(200000, 'A');
    Bytes with_run = file;
    // The run covers 90000 through 290002, crossing the seams at 98304 and 196608. It is three
    // bytes longer than the name, so several starting places match.
    std::fill_n(with_run.begin() + 90000, longer.size() + 3, 'A');
    EXPECT_EQ(PlacesInFile(dir, with_run, longer), PlacesInImage(with_run, longer));
}

TEST(FindInFile, AFileWhoseImageIsDecodedIsSearchedDecoded)
{
    TempDir dir;
    const Bytes ram = test_files::TestRam();
    const Bytes swapped = test_files::GenesisPlusGxState(ram, 0x30000);
    // Both containers must be decoded before searching. The name must be found exactly once in
    // each, at the same place the decoded image gives.
    for (const Bytes &file : {swapped, test_files::Gzip(test_files::GensState(ram))}) {
        const std::vector<std::size_t> places = PlacesInFile(dir, file, "SARAH");
        ASSERT_EQ(places.size(), 1u);
        EXPECT_EQ(places, PlacesInImage(file, "SARAH"));
    }
}

TEST(FindInFile, AMissingFileIsAnErrorOpeningIt)
{
    TempDir dir;
    CaptureMessenger messenger;
    const std::string path = dir.File("gone.gs0");
    bool called = false;
    // A missing file fails before any search. The callback never runs, and one opening error names
    // the path.
    EXPECT_FALSE(FindInFile(messenger, path, "BOWIE", DiskFileSystem(), [&](std::size_t) {
                     called = true;
                 }).ok());
    EXPECT_FALSE(called);
    ASSERT_EQ(messenger.shown.size(), 1u);
    EXPECT_EQ(messenger.shown[0].text, "Error Opening '" + path + "'");
}

} // namespace

} // namespace tavrel
