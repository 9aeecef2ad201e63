/*
 * Tests how state files from each supported emulator container are recognised, decoded to a RAM
 * image and encoded back. A table of format cases builds a file around one test RAM and states the
 * container fields, RAM offset, description and key that decoding must report. Most tests run the
 * same cycle: decode a built file, flip a few RAM bytes with Edited, encode, then compare the
 * saved bytes or decode them again. Other tests cover format-specific layouts such as rzip chunks,
 * RetroArch blocks, Mednafen previews, BlastEm sections, PicoDrive end markers, gzip headers and
 * MD.emu lengths. The remaining tests cover buffer reuse, unknown content, wrong image lengths,
 * RecogniseFile and IsOwnImage.
 */
#include "formats/container.h"

#include "core/byte_codec.h"
#include "tests/support/container_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <span>
#include <string_view>

namespace tavrel {

namespace {

using namespace test_files;

// Shorthand for the game mode that most roster checks use.
constexpr GameMode kSf2 = GameMode::ShiningForce2;

// Takes the file by value and moves it into DecodeFile. On failure it records a non-fatal test
// failure and returns an empty DecodedFile, so the calling test keeps running and fails on its
// later checks.
DecodedFile Decoded(Bytes file)
{
    Parsed<DecodedFile> result = DecodeFile(std::move(file));
    if (!result) {
        ADD_FAILURE() << "not decoded: " << result.error();
        return {};
    }
    return std::move(*result);
}

// Copies the encoded bytes into a Bytes of its own, so the returned value does not depend on the
// local result once this function returns. A failed encode records a test failure and yields an
// empty vector.
Bytes Encoded(const Container &container, std::span<const std::uint8_t> image)
{
    const Parsed<EncodedFile> result = EncodeFile(container, image);
    if (!result) {
        ADD_FAILURE() << "not encoded: " << result.error();
        return {};
    }
    const auto bytes = result->Bytes();
    return Bytes(bytes.begin(), bytes.end());
}

// Returns the kRamSize bytes that start at the container's RAM offset. It returns an empty vector
// when no offset was found or when fewer than kRamSize bytes follow the offset, so a comparison
// with TestRam() then fails instead of reading past the image.
Bytes RamOf(const DecodedFile &file)
{
    if (!file.container.ram || file.image.size() - *file.container.ram < kRamSize)
        return {};
    const auto ram = file.image.begin() + static_cast<std::ptrdiff_t>(*file.container.ram);
    return Bytes(ram, ram + kRamSize);
}

// Counts the positions where two equal-length buffers differ. If the lengths differ, it returns
// the longer length, so a save that grows or shrinks can never pass as a small edit.
std::size_t DifferingBytes(const Bytes &a, const Bytes &b)
{
    if (a.size() != b.size())
        return std::max(a.size(), b.size());
    std::size_t count = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        count += a[i] != b[i];
    return count;
}

// One row of the format table. build wraps a RAM image in that format's file. The other fields are
// what decoding must report for that file.
struct FormatCase
{
    std::string_view name;
    // A plain function pointer. The capture-free lambdas in kFormats convert to it.
    Bytes (*build)(const Bytes &ram);
    StateFormat format;
    Compression compression;
    bool retroarch;
    bool word_swapped;
    std::optional<std::size_t> ram; // where the layout fixes it
    std::string_view description;
    std::string_view key;
};

// Each row must decode to the same RAM. RetroArch wrapping moves the RAM by 0x10: Genesis Plus GX
// has it at 0x10 alone and at 0x20 inside a RetroArch state, and PicoDrive has it at 0x76 and
// 0x86. An rzip without the RetroArch wrapper keeps the bare offset and reports retroarch as
// false. Rows with nullopt still need an offset, but the test does not check its value.
const FormatCase kFormats[] = {
    {"Gens", [](const Bytes &ram) { return GensState(ram); }, StateFormat::Gens, Compression::None,
     false, false, 0x2478, "Gens state", "gens"},
    {"KGen", [](const Bytes &ram) { return KGenState(ram); }, StateFormat::KGen, Compression::None,
     false, false, 0x2098, "KGen state", "kgen"},
    {"Genesis Plus GX", [](const Bytes &ram) { return GenesisPlusGxState(ram); },
     StateFormat::GenesisPlusGx, Compression::None, false, true, 0x10, "Genesis Plus GX state",
     "genesis-plus-gx"},
    {"Genesis Plus GX in RetroArch",
     [](const Bytes &ram) { return Rastate(GenesisPlusGxState(ram)); }, StateFormat::GenesisPlusGx,
     Compression::None, true, true, 0x20, "RetroArch state (Genesis Plus GX)",
     "retroarch-genesis-plus-gx"},
    {"Genesis Plus GX in RetroArch, rzip",
     [](const Bytes &ram) { return Rzip(Rastate(GenesisPlusGxState(ram))); },
     StateFormat::GenesisPlusGx, Compression::Rzip, true, true, 0x20,
     "RetroArch state (Genesis Plus GX, compressed)", "retroarch-genesis-plus-gx"},
    {"Genesis Plus GX in an older RetroArch's rzip",
     [](const Bytes &ram) { return Rzip(GenesisPlusGxState(ram)); }, StateFormat::GenesisPlusGx,
     Compression::Rzip, false, true, 0x10, "RetroArch state (Genesis Plus GX, compressed)",
     "retroarch-genesis-plus-gx"},
    {"BlastEm", [](const Bytes &ram) { return BlastEmState(BlastEmSections(ram)); },
     StateFormat::BlastEm, Compression::None, false, false, std::nullopt, "BlastEm state",
     "blastem"},
    {"BlastEm's libretro core in RetroArch, rzip",
     [](const Bytes &ram) {
         return Rzip(Rastate(BlastEmState(BlastEmSections(ram), false, 0x800)));
     },
     StateFormat::BlastEm, Compression::Rzip, true, false, std::nullopt,
     "RetroArch state (BlastEm, compressed)", "retroarch-blastem"},
    {"PicoDrive", [](const Bytes &ram) { return PicoDriveState(PicoDriveChunks(ram)); },
     StateFormat::PicoDrive, Compression::None, false, true, 0x76, "PicoDrive state", "picodrive"},
    {"PicoDrive, gzip", [](const Bytes &ram) { return Gzip(PicoDriveState(PicoDriveChunks(ram))); },
     StateFormat::PicoDrive, Compression::Gzip, false, true, 0x76, "PicoDrive state (compressed)",
     "picodrive"},
    {"PicoDrive's libretro core in RetroArch, rzip",
     [](const Bytes &ram) {
         return Rzip(Rastate(PicoDriveState(PicoDriveChunks(ram), true, 0x800)));
     },
     StateFormat::PicoDrive, Compression::Rzip, true, true, 0x86,
     "RetroArch state (PicoDrive, compressed)", "retroarch-picodrive"},
    {"Mednafen", [](const Bytes &ram) { return MednafenState(MednafenSections(ram)); },
     StateFormat::Mednafen, Compression::None, false, false, std::nullopt, "Mednafen state",
     "mednafen"},
    {"Mednafen with a 320x224 preview, gzip",
     [](const Bytes &ram) {
         return Gzip(MednafenState(MednafenSections(ram), 320, 224), {.level = 6});
     },
     StateFormat::Mednafen, Compression::Gzip, false, false, std::nullopt,
     "Mednafen state (compressed)", "mednafen"},
    {"MD.emu", [](const Bytes &ram) { return MdEmuState(ram); }, StateFormat::GenesisPlusGx,
     Compression::MdEmu, false, true, 0x10, "MD.emu state (Genesis Plus GX, compressed)",
     "md-emu-genesis-plus-gx"},
    {"MD.emu, uncompressed", [](const Bytes &ram) { return MdEmuState(ram, false); },
     StateFormat::GenesisPlusGx, Compression::MdEmuPlain, false, true, 0x10,
     "MD.emu state (Genesis Plus GX)", "md-emu-genesis-plus-gx"},
    {"ClownMDEmu", [](const Bytes &ram) { return ClownMdEmuState(ram); }, StateFormat::ClownMdEmu,
     Compression::None, false, true, 8, "ClownMDEmu state", "clownmdemu"},
    {"ares", [](const Bytes &ram) { return AresState(ram); }, StateFormat::Ares, Compression::None,
     false, true, std::nullopt, "ares state", "ares"},
    {"ares, a board without save memory",
     [](const Bytes &ram) { return AresState(ram, {.board = 6}); }, StateFormat::Ares,
     Compression::None, false, true, std::nullopt, "ares state", "ares"},
    {"ares, not synchronised, PAL",
     [](const Bytes &ram) { return AresState(ram, {.synchronised = false, .cpu_rate = 7600489}); },
     StateFormat::Ares, Compression::None, false, true, std::nullopt, "ares state", "ares"},
};

// Edits of one, two and three bytes in the RAM, at odd and even places, the
// last across two words.
struct Edit
{
    // Offset of the first changed byte, counted from the start of the RAM.
    std::size_t offset;
    // Number of consecutive bytes to change.
    std::size_t size;
};
// The offsets use the roster and gold positions in the test RAM. The edited bytes must stay inside
// kRamSize.
constexpr Edit kEdits[] = {{kRamRoster + 0x0B, 1}, {kRamRoster + 56 + 0x10, 2}, {kRamGold + 1, 3}};

// Takes the image by value and returns the changed copy. XOR with the nonzero mask changes every
// touched byte, so a save that only carries the edit differs from the original in exactly
// edit.size bytes.
Bytes Edited(Bytes image, std::size_t ram, Edit edit)
{
    for (std::size_t i = 0; i < edit.size; ++i)
        image[ram + edit.offset + i] ^= 0x5A;
    return image;
}

// The RAM that comes out must equal TestRam() byte for byte, even for word-swapped formats. So the
// decoder must undo the file's byte order and not just locate the RAM.
TEST(Container, EachFormatDecodesToItsRamInTheCpusOrder)
{
    const Bytes ram = TestRam();
    for (const FormatCase &c : kFormats) {
        SCOPED_TRACE(c.name);
        const DecodedFile file = Decoded(c.build(ram));
        const Container &container = file.container;
        EXPECT_EQ(container.format, c.format);
        EXPECT_EQ(container.compression, c.compression);
        EXPECT_EQ(container.retroarch, c.retroarch);
        EXPECT_EQ(container.word_swapped, c.word_swapped);
        // Fatal because the checks below dereference the offset.
        ASSERT_TRUE(container.ram);
        if (c.ram) {
            EXPECT_EQ(*container.ram, *c.ram);
        }
        EXPECT_EQ(RamOf(file), ram);
        // Roster positions are fixed offsets from the container's RAM start, and each game mode
        // has its own offset.
        EXPECT_EQ(RosterInRam(container, kSf2), *container.ram + 0xE800);
        EXPECT_EQ(RosterInRam(container, GameMode::ShiningForce), *container.ram + 0x9C92);
        EXPECT_EQ(DescribeFormat(container), c.description);
        EXPECT_EQ(FormatKey(container), c.key);
    }
}

// Encoding an unchanged image must rebuild the original file exactly, including compressed files,
// headers and any wrapper.
TEST(Container, EachFormatSavedUnchangedIsTheSameFile)
{
    for (const FormatCase &c : kFormats) {
        SCOPED_TRACE(c.name);
        const Bytes original = c.build(TestRam());
        const DecodedFile file = Decoded(original);
        const Parsed<EncodedFile> saved = EncodeFile(file.container, file.image);
        ASSERT_TRUE(saved) << saved.error();
        const auto bytes = saved->Bytes();
        EXPECT_TRUE(std::ranges::equal(bytes, original));
        // Only a plain file in another byte order needs bytes of its own.
        EXPECT_EQ(saved->Owned(), c.compression == Compression::None && c.word_swapped);
    }
}

// For every format and every edit, the image decoded from the saved file must equal the edited
// image. The container must also stay the same kind, with its RAM at the same offset.
TEST(Container, EachFormatKeepsEditsOfOneTwoAndThreeBytes)
{
    for (const FormatCase &c : kFormats) {
        for (const Edit edit : kEdits) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(edit.size) + " bytes");
            const Bytes original = c.build(TestRam());
            const DecodedFile file = Decoded(original);
            ASSERT_TRUE(file.container.ram);
            const Bytes edited = Edited(file.image, *file.container.ram, edit);
            const Bytes saved = Encoded(file.container, edited);
            const DecodedFile reread = Decoded(saved);
            EXPECT_EQ(reread.image, edited);
            EXPECT_EQ(reread.container.format, c.format);
            EXPECT_EQ(reread.container.compression, c.compression);
            EXPECT_EQ(reread.container.ram, file.container.ram);
            // Compressed output can change anywhere, so the exact count is checked only for plain
            // files. There, even a word-swapped file must differ in only the edited bytes.
            if (c.compression == Compression::None) {
                EXPECT_EQ(DifferingBytes(saved, original), edit.size);
            }
        }
    }
}

// Each chunk of an rzip file: its length field and zlib stream.
std::vector<Bytes> RzipChunks(const Bytes &file)
{
    // starts has one more entry than there are chunks, because its last entry marks where the
    // final chunk ends. The pairs (starts[i], starts[i+1]) give each chunk, and fewer than two
    // starts gives no chunks.
    const std::vector<std::size_t> starts = RzipChunkStarts(file);
    std::vector<Bytes> chunks;
    for (std::size_t i = 0; i + 1 < starts.size(); ++i)
        chunks.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(starts[i]),
                            file.begin() + static_cast<std::ptrdiff_t>(starts[i + 1]));
    return chunks;
}

TEST(Container, RzipRecompressesOnlyTheChangedChunk)
{
    // A RetroArch-wrapped Genesis Plus GX state, built large enough to span several rzip chunks.
    const Bytes content = Rastate(GenesisPlusGxState(TestRam(), 0x30000));
    // The second argument sets how many content bytes go into each chunk. The index calculation
    // below relies on 0x8000.
    const Bytes original = Rzip(content, 0x8000);
    const DecodedFile file = Decoded(original);
    ASSERT_EQ(file.image.size(), content.size());
    const Bytes edited = Edited(file.image, *file.container.ram, kEdits[2]);
    const Bytes saved = Encoded(file.container, edited);

    // The first 20 bytes of the saved file must match the original's.
    EXPECT_TRUE(std::equal(saved.begin(), saved.begin() + 20, original.begin()));
    const std::vector<Bytes> before = RzipChunks(original);
    const std::vector<Bytes> after = RzipChunks(saved);
    ASSERT_EQ(before.size(), 9u); // the last one short
    ASSERT_EQ(after.size(), before.size());
    // A content offset divided by the chunk size gives its chunk. The RAM sits at 0x20 in the
    // RetroArch state, so, for example, a gold offset of 0x9000 would give (0x20 + 0x9000) /
    // 0x8000 = 1. The calculation assumes all three edited bytes fall in that one chunk.
    const std::size_t changed = (0x20 + kRamGold) / 0x8000;
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(after[i] == before[i], i != changed) << "chunk " << i;
    EXPECT_EQ(Decoded(saved).image, edited);
}

// The RAM must be found inside the core's "MEM " block wherever that block sits among other
// blocks. A save must rewrite only the edited bytes and leave the other blocks untouched.
TEST(Container, RastateBlocksInAnyOrderAreKept)
{
    const Bytes ram = TestRam();
    const Bytes core = GenesisPlusGxState(ram);
    const Bytes achievements = Filler(37, 40);
    const Bytes replay = Filler(300, 41);
    const std::vector<std::vector<Block>> orders = {
        {{"RPLY", replay}, {"MEM ", core}, {"ACHV", achievements}}, // RetroArch's own order
        {{"ACHV", achievements}, {"XTRA", Filler(5, 42)}, {"MEM ", core}, {"RPLY", replay}},
    };
    for (const auto &blocks : orders) {
        // Each order is built with and without a closing END block.
        for (const bool end : {true, false}) {
            SCOPED_TRACE(blocks.front().id + (end ? " first" : " first, no END block"));
            const Bytes original = Rastate(blocks, end);
            const DecodedFile file = Decoded(original);
            EXPECT_TRUE(file.container.retroarch);
            EXPECT_EQ(RamOf(file), ram);
            const Bytes edited = Edited(file.image, *file.container.ram, kEdits[2]);
            const Bytes saved = Encoded(file.container, edited);
            // A result of 3 also proves the saved file kept its length.
            EXPECT_EQ(DifferingBytes(saved, original), 3u); // every other block as it was
        }
    }
}

TEST(Container, MednafenFindsWorkRamAfterAnyPreview)
{
    const Bytes ram = TestRam();
    std::vector<MednafenSection> main_last = MednafenSections(ram);
    // Moves the first two sections to the end, so the section holding the RAM is no longer where
    // MednafenSections put it.
    std::rotate(main_last.begin(), main_last.begin() + 2, main_last.end());
    // An extra section with 16 KiB of data, which the search must skip over.
    main_last.push_back({"CARTBOARD", {{"sram", Filler(16384, 43)}}});
    struct Preview
    {
        std::uint32_t width, height;
    };
    // Covers no preview, common screen sizes, a 1x1 preview and one with zero height. The decoder
    // must step over whatever preview data these sizes imply before it reaches the sections.
    for (const Preview preview :
         {Preview{0, 0}, Preview{320, 224}, Preview{256, 224}, Preview{1, 1}, Preview{320, 0}}) {
        for (const auto &sections : {MednafenSections(ram), main_last}) {
            SCOPED_TRACE(std::to_string(preview.width) + "x" + std::to_string(preview.height));
            const DecodedFile file =
                Decoded(MednafenState(sections, preview.width, preview.height));
            EXPECT_EQ(file.container.format, StateFormat::Mednafen);
            EXPECT_EQ(RamOf(file), ram);
        }
    }
    // A big-endian host marks the total length's top bit.
    Bytes big_endian_host = MednafenState(MednafenSections(ram));
    // Setting only that bit must not change where the RAM is found.
    big_endian_host[23] |= 0x80;
    EXPECT_EQ(RamOf(Decoded(big_endian_host)), ram);
}

// The RAM section must be found by walking sections by id, whatever their order or unknown ids.
TEST(Container, BlastEmWalksItsSections)
{
    const Bytes ram = TestRam();
    std::vector<Section> reordered = BlastEmSections(ram);
    std::reverse(reordered.begin(), reordered.end());
    // Inserts a section with id 300 and arbitrary contents at the fourth place.
    reordered.insert(reordered.begin() + 3, {300, Filler(77, 44)});
    std::vector<Section> tiny_ram = BlastEmSections(ram);
    tiny_ram[9] = {10, Filler(8193, 45)}; // a Master System's 8 KiB
    // Section 9 becomes an id-10 section of 8193 bytes whose first byte is 8. That file has no
    // Genesis RAM, so decoding must still accept it but report no RAM.
    tiny_ram[9].payload[0] = 8;

    const DecodedFile reversed = Decoded(BlastEmState(reordered));
    EXPECT_EQ(reversed.container.format, StateFormat::BlastEm);
    EXPECT_EQ(RamOf(reversed), ram);

    // The libretro core's sections alone, as an older RetroArch saved them.
    const DecodedFile bare = Decoded(BlastEmState(BlastEmSections(ram), false, 0x400));
    EXPECT_EQ(bare.container.format, StateFormat::BlastEm);
    // Without the RetroArch wrapper, these sections decode as plain BlastEm.
    EXPECT_FALSE(bare.container.retroarch);
    EXPECT_EQ(RamOf(bare), ram);

    const DecodedFile master_system = Decoded(BlastEmState(tiny_ram));
    EXPECT_EQ(master_system.container.format, StateFormat::BlastEm);
    EXPECT_FALSE(master_system.container.ram);
}

// Chunks are read up to an end marker when one is present, and otherwise up to the end of the
// file.
TEST(Container, PicoDriveChunksEndAtTheEndMarkerOrTheFile)
{
    const Bytes ram = TestRam();
    for (const bool end_marker : {true, false}) {
        const DecodedFile file = Decoded(PicoDriveState(PicoDriveChunks(ram), end_marker));
        EXPECT_EQ(RamOf(file), ram) << end_marker;
    }
    // Nothing after the end marker is read: RetroArch's buffer holds zeros there.
    Bytes padded = PicoDriveState(PicoDriveChunks(ram));
    // Bytes after the marker that would read as a chunk header. They must be ignored and not
    // parsed.
    padded.insert(padded.end(), {2, 0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(RamOf(Decoded(padded)), ram);
}

// The gzip header, with its name, comment, extra field, time, OS byte and header CRC, must be
// copied unchanged when the payload is recompressed.
TEST(Container, RewrittenGzipKeepsTheOriginalHeader)
{
    const GzipHeader header{.name = "slot.mds",
                            .comment = "quick save",
                            .extra = {'T', 'v', 2, 0, 7, 9},
                            .mtime = 1234567890,
                            .os = 11,
                            .header_crc = true,
                            .level = 9};
    // The 10 fixed bytes, the 2-byte extra length, the extra field, the name and comment each with
    // a terminating zero, and the 2-byte header CRC. Here that is 10 + 2 + 6 + 8 + 1 + 10 + 1 + 2
    // = 40 bytes.
    const std::size_t header_size =
        10 + 2 + header.extra.size() + header.name.size() + 1 + header.comment.size() + 1 + 2;
    const Bytes state = PicoDriveState(PicoDriveChunks(TestRam()));
    const Bytes original = Gzip(state, header);
    const DecodedFile file = Decoded(original);
    const Bytes edited = Edited(file.image, *file.container.ram, kEdits[0]);
    const Bytes saved = Encoded(file.container, edited);

    EXPECT_TRUE(std::equal(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(header_size),
                           original.begin()));
    Bytes expected = state;
    // Because of the swap, a RAM offset o is stored at o ^ 1. So an edit at the odd offset
    // kRamRoster + 0x0B lands at kRamRoster + 0x0A after the PicoDrive RAM start of 0x76.
    expected[0x76 + ((kEdits[0].offset) ^ 1)] ^= 0x5A; // the file keeps the RAM word-swapped
    EXPECT_EQ(Gunzip(saved), expected);
}

// An edit is written as MD.emu writes a state: one level-9 zlib stream (or the
// state as it is) after its new length; zlib alone reads it back.
TEST(Container, MdEmuWritesItsLengthAndTheStateWordSwapped)
{
    for (const bool compressed : {true, false}) {
        SCOPED_TRACE(compressed ? "compressed" : "uncompressed");
        const Bytes original = MdEmuState(TestRam(), compressed);
        const DecodedFile file = Decoded(original);
        const Bytes edited = Edited(file.image, *file.container.ram, kEdits[2]);
        const Bytes saved = Encoded(file.container, edited);
        // The leading four bytes are a little-endian signed length. It is positive for a
        // compressed state and negative for a plain one, and its size must equal the bytes that
        // follow the field in either case.
        const auto length = static_cast<std::int32_t>(ReadLe32(std::span(saved).first<4>()));
        EXPECT_EQ(static_cast<std::size_t>(compressed ? length : -length), saved.size() - 4);
        Bytes expected = MdEmuContent(original);
        // The expected content is the original's with each edited byte flipped at its word-swapped
        // place, counted from the RAM at 0x10.
        for (std::size_t i = 0; i < kEdits[2].size; ++i)
            expected[0x10 + ((kEdits[2].offset + i) ^ 1)] ^= 0x5A;
        EXPECT_EQ(MdEmuContent(saved), expected);
    }
}

// Content of no known format passes through with no copy: the decoded image and the encoded bytes
// must both point at the caller's own buffer.
TEST(Container, UnknownFileIsItsOwnBuffer)
{
    Bytes bytes = Filler(5000, 46);
    const std::uint8_t *const buffer = bytes.data();
    const DecodedFile file = Decoded(std::move(bytes));
    EXPECT_EQ(file.image.data(), buffer);
    EXPECT_EQ(file.container.format, StateFormat::Unknown);
    EXPECT_FALSE(file.container.ram);
    EXPECT_EQ(DescribeFormat(file.container), "unknown format");
    EXPECT_EQ(FormatKey(file.container), "unknown");
    const Parsed<EncodedFile> saved = EncodeFile(file.container, file.image);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->Bytes().data(), buffer);
    EXPECT_EQ(saved->Bytes().size(), 5000u);

    // Empty input must also decode, as Unknown, and encode to nothing.
    const DecodedFile empty = Decoded({});
    EXPECT_EQ(empty.container.format, StateFormat::Unknown);
    EXPECT_TRUE(Encoded(empty.container, empty.image).empty());
}

// Gens is uncompressed and not word-swapped, so decoding must take over the buffer instead of
// copying it.
TEST(Container, PlainStateInTheCpusOrderIsItsOwnBuffer)
{
    Bytes bytes = GensState(TestRam());
    const std::uint8_t *const buffer = bytes.data();
    const DecodedFile file = Decoded(std::move(bytes));
    EXPECT_EQ(file.image.data(), buffer);
}

// Unknown content inside rzip, gzip or a RetroArch wrapper must still open without RAM and encode
// back to the identical file.
TEST(Container, CompressedOrWrappedUnknownContentStillOpens)
{
    const Bytes content = Filler(70000, 47);
    struct Case
    {
        Bytes file;
        std::string_view description;
    };
    const Case cases[] = {
        {Rzip(content, 0x4000), "RetroArch state (unknown core, compressed)"},
        {Gzip(content), "unknown format (compressed)"},
        {Rastate(content), "RetroArch state (unknown core)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.description);
        const DecodedFile file = Decoded(c.file);
        EXPECT_EQ(DescribeFormat(file.container), c.description);
        EXPECT_FALSE(file.container.ram);
        EXPECT_EQ(Encoded(file.container, file.image), c.file);
    }
}

// Truncated to 0x8000 bytes, the file must still be recognised as Gens, but its RAM must not be
// reported.
TEST(Container, ShortGensFileOpensWithoutRam)
{
    Bytes short_file = GensState(TestRam());
    short_file.resize(0x8000);
    const DecodedFile file = Decoded(short_file);
    EXPECT_EQ(file.container.format, StateFormat::Gens);
    EXPECT_FALSE(file.container.ram);
}

TEST(Container, ImageOfAnotherLengthIsNotEncoded)
{
    // Gens, rzip-wrapped Genesis Plus GX and gzip PicoDrive cover the plain, rzip and gzip
    // encoders.
    for (const FormatCase &c : {kFormats[0], kFormats[4], kFormats[9]}) {
        SCOPED_TRACE(c.name);
        const DecodedFile file = Decoded(c.build(TestRam()));
        Bytes longer = file.image;
        longer.push_back(0);
        const std::span<const std::uint8_t> shorter(file.image.data(), file.image.size() - 1);
        // An image one byte longer and one one byte shorter than decoded must both be rejected,
        // with an error that names the image's length.
        for (const auto image : {std::span<const std::uint8_t>(longer), shorter}) {
            const Parsed<EncodedFile> saved = EncodeFile(file.container, image);
            EXPECT_FALSE(saved);
            const std::string problem = saved ? "" : saved.error();
            EXPECT_NE(problem.find("the image has"), std::string::npos) << problem;
        }
    }
}

// A Container built by hand, with only word_swapped set, must write the image as given without
// swapping or copying, so the encoded bytes point at the image's own buffer.
TEST(Container, HandMadeContainerWritesTheImageAsItStands)
{
    const Bytes image = Filler(100, 48);
    Container by_hand;
    by_hand.word_swapped = true;
    const Parsed<EncodedFile> saved = EncodeFile(by_hand, image);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->Bytes().data(), image.data());
}

// RecogniseFile works on the raw bytes without decompressing. For compressed files it reports only
// the compression, and the format stays Unknown. For other files every field must match what a
// full decode reports.
TEST(Container, RecogniseFileReadsAPlainFileInPlace)
{
    for (const FormatCase &c : kFormats) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = c.build(TestRam());
        const Parsed<Container> recognised = RecogniseFile(bytes);
        ASSERT_TRUE(recognised) << recognised.error();
        EXPECT_EQ(recognised->compression, c.compression);
        if (c.compression != Compression::None) {
            EXPECT_EQ(recognised->format, StateFormat::Unknown);
            continue;
        }
        const DecodedFile file = Decoded(bytes);
        EXPECT_EQ(recognised->format, file.container.format);
        EXPECT_EQ(recognised->retroarch, file.container.retroarch);
        EXPECT_EQ(recognised->ram, file.container.ram);
        EXPECT_EQ(recognised->word_swapped, file.container.word_swapped);
    }
}

// What IsOwnImage says from a file's first bytes must hold for the whole
// file, whatever the head's length; and the plain kinds must be read so.
TEST(Container, IsOwnImageOnlyWhereDecodingGivesTheFileItself)
{
    for (const FormatCase &c : kFormats) {
        const Bytes bytes = c.build(TestRam());
        // Tries a 16-byte head, a 4 KiB head and the whole file, each capped at the file's size.
        for (const std::size_t head : {std::size_t{16}, std::size_t{0x1000}, bytes.size()}) {
            SCOPED_TRACE(std::string(c.name) + ", head " + std::to_string(head));
            // A true answer promises that decoding returns the file unchanged. A false answer
            // promises nothing, so only true answers are checked.
            if (IsOwnImage(std::span(bytes).first(std::min(head, bytes.size())), bytes.size())) {
                EXPECT_EQ(Decoded(bytes).image, bytes);
            }
        }
    }
    const Bytes unknown = Filler(0x20000, 9);
    // Both Gens variants and unknown data must be recognised as their own image from a 4 KiB head.
    for (const Bytes &plain : {GensState(TestRam()), KGenState(TestRam()), unknown})
        EXPECT_TRUE(IsOwnImage(std::span(plain).first(0x1000), plain.size()));
    // A 15-byte head is too short for any answer but false.
    EXPECT_FALSE(IsOwnImage(std::span(unknown).first(15), unknown.size()));
    // As short as a battery save, which is not its own image.
    EXPECT_FALSE(IsOwnImage(std::span(unknown).first(0x1000), 0x4000));
}

} // namespace

} // namespace tavrel
