/*
 * Builds damaged save-state files from the test_files helpers by patching, cutting or extending
 * their bytes, then passes each to DecodeFile. Each file must be refused with a one-line message
 * that contains the expected text. The cases are grouped by container: rzip, gzip, MD.emu, RASTATE
 * and the bare core states of several emulators. ExpectProblems also requires that RecogniseFile
 * either gives that same message or recognises a compressed container. The last test cuts whole
 * files at many lengths and requires each cut to be refused or to encode back to exactly the cut
 * bytes.
 */
#include "formats/container.h"

#include "core/byte_codec.h"
#include "tests/support/container_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace tavrel {

namespace {

using namespace test_files;

// The bytes with the little-endian field of `size` bytes at pos set to value.
Bytes Changed(Bytes bytes, std::size_t pos, std::uint64_t value, int size)
{
    // Takes the bytes by value and overwrites them in place, so pos + size must lie within the
    // file; the file never grows.
    Bytes field;
    AppendLe(field, value, size);
    std::ranges::copy(field, bytes.begin() + static_cast<std::ptrdiff_t>(pos));
    return bytes;
}

Bytes Appended(Bytes bytes, std::initializer_list<std::uint8_t> more)
{
    bytes.insert(bytes.end(), more);
    return bytes;
}

Bytes Cut(Bytes bytes, std::size_t size)
{
    bytes.resize(size);
    return bytes;
}

Bytes Flipped(Bytes bytes, std::size_t pos)
{
    // Inverts all eight bits of one byte, so any checksum that covers it no longer matches.
    bytes[pos] ^= 0xFF;
    return bytes;
}

std::size_t Find(const Bytes &bytes, std::string_view text)
{
    // Gives the offset of the first match, or bytes.size() when the text does not occur.
    return static_cast<std::size_t>(
        std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) - bytes.begin());
}

// A Mednafen state with its total length set again after a change.
Bytes WithTotal(const Bytes &state)
{
    // Offset 20 holds the state's 4-byte total length, the same field the "total length" cases
    // patch.
    return Changed(state, 20, state.size(), 4);
}

struct BadCase
{
    std::string name;
    Bytes file;
    std::string problem; // a part of it
};

std::vector<BadCase> RzipCases()
{
    const Bytes ram = TestRam();
    const Bytes rzip = Rzip(Rastate(GenesisPlusGxState(ram, 0x30000)), 0x8000);
    const std::vector<std::size_t> chunk = RzipChunkStarts(rzip); // 9 chunks, the last 40 bytes
    // The decoded total is an 8-byte little-endian field at offset 12; the chunk size is the
    // 4-byte field at offset 8.
    const std::uint64_t total = ReadLe64(std::span(rzip).subspan(12).first<8>());
    Bytes trailing_byte =
        Changed(rzip, chunk[1], ReadLe32(std::span(rzip).subspan(chunk[1]).first<4>()) + 1, 4);
    trailing_byte.insert(trailing_byte.begin() + static_cast<std::ptrdiff_t>(chunk[2]), 0);
    // 0x10000 bytes in 0x8000-byte chunks make two chunks, so a total of 0x18000 asks for a third
    // that is not there.
    const Bytes two_chunks = Rzip(Filler(0x10000, 50), 0x8000);
    // Messages count chunks from 1, so chunk[1] is "chunk 2". The limit in the message is
    // kMaxDecodedSize + 1 = 67108865, one past 64 MiB. Moving the total by one byte changes what
    // the 40-byte last chunk must inflate to. Cutting at chunk[8] + 2 leaves only half of the last
    // chunk's length field.
    return {
        {"chunk size 0", Changed(rzip, 8, 0, 4), "rzip: chunk size is 0"},
        {"total size 0", Changed(rzip, 12, 0, 8), "rzip: total size is 0"},
        {"total over the limit", Changed(rzip, 12, kMaxDecodedSize + 1, 8),
         "rzip: total size 67108865 is over the 64 MiB limit"},
        {"total a byte more", Changed(rzip, 12, total + 1, 8),
         "rzip chunk 9: zlib stream inflates to 40 bytes, not 41"},
        {"total a byte less", Changed(rzip, 12, total - 1, 8),
         "rzip chunk 9: zlib stream does not end within 39 bytes"},
        {"total a chunk more", Changed(two_chunks, 12, 0x18000, 8), "rzip chunk 3: missing"},
        {"chunk past the end", Changed(rzip, chunk[1], 0x7FFFFFFF, 4),
         "rzip chunk 2: runs past the end of the file"},
        {"chunk length 0", Changed(rzip, chunk[1], 0, 4), "rzip chunk 2: compressed length is 0"},
        {"bad Adler-32", Flipped(rzip, chunk[2] - 1),
         "rzip chunk 2: bad zlib stream (incorrect data check)"},
        {"bad zlib header", Flipped(rzip, chunk[2] + 4),
         "rzip chunk 3: bad zlib stream (incorrect header check)"},
        {"byte after a chunk's stream", trailing_byte,
         "rzip chunk 2: 1 bytes after the end of the zlib stream"},
        {"bytes after the last chunk", Appended(rzip, {1, 2, 3}),
         "rzip: 3 bytes after the last chunk"},
        {"cut inside the last chunk", Cut(rzip, rzip.size() - 10),
         "rzip chunk 9: runs past the end of the file"},
        {"cut in a length field", Cut(rzip, chunk[8] + 2), "rzip chunk 9: missing"},
        {"RASTATE without MEM inside", Rzip(Rastate({{"ACHV", Filler(40, 51)}})),
         "RASTATE: no MEM block"},
    };
}

std::vector<BadCase> GzipCases()
{
    const Bytes state = PicoDriveState(PicoDriveChunks(TestRam()));
    const Bytes gzip = Gzip(state);
    const Bytes named = Gzip(state, {.name = "slot.mds", .header_crc = true});
    const Bytes mednafen = MednafenState(MednafenSections(TestRam()));
    const Bytes bad_mednafen = Changed(mednafen, 20, mednafen.size() + 1, 4);
    // A gzip stream ends with its CRC-32 and then its 4-byte length, so size - 8 and size - 4 hit
    // the first byte of each. Cutting 12 bytes removes both and some deflate data. Cutting to 9
    // stops inside the 10-byte fixed header. 0x20 at offset 3 sets a reserved flag bit. Offset 12
    // of the named file lies in the stored name, so the header CRC no longer matches. The last
    // case shows that a fault in the inner state is reported through the gzip layer.
    return {
        {"bad CRC-32", Flipped(gzip, gzip.size() - 8), "gzip: bad stream (incorrect data check)"},
        {"bad length", Flipped(gzip, gzip.size() - 4), "gzip: bad stream (incorrect length check)"},
        {"cut short", Cut(gzip, gzip.size() - 12), "gzip: stream is cut short"},
        {"cut in the header", Cut(gzip, 9), "gzip: stream is cut short"},
        {"bytes after the stream", Appended(gzip, {0x1F, 0x8B, 8, 0}),
         "gzip: 4 bytes after the end of the stream"},
        {"bomb", Gzip(Bytes(kMaxDecodedSize + 1, 0)), "gzip: data is over the 64 MiB limit"},
        {"reserved flag", Changed(gzip, 3, 0x20, 1), "gzip: bad stream (unknown header flags set)"},
        {"damaged header CRC", Flipped(named, 12), "gzip: bad stream (header crc mismatch)"},
        {"damaged state inside", Gzip(bad_mednafen), "Mednafen: header gives"},
    };
}

// An MD.emu file with its length field set again after a change.
Bytes WithMdEmuLength(Bytes file, bool compressed = true)
{
    // The leading 4-byte field holds the length of the rest of the file, positive for a compressed
    // body and negated for a plain one.
    const auto rest = static_cast<std::int32_t>(file.size() - 4);
    return Changed(std::move(file), 0, static_cast<std::uint32_t>(compressed ? rest : -rest), 4);
}

std::vector<BadCase> MdEmuCases()
{
    const Bytes file = MdEmuState(TestRam());
    const Bytes plain = MdEmuState(TestRam(), false);
    // Each changed file gets its length field set again, so only the damage to the stream or the
    // state is reported.
    return {
        {"bad Adler-32", Flipped(file, file.size() - 1),
         "MD.emu: bad zlib stream (incorrect data check)"},
        {"stream cut short", WithMdEmuLength(Cut(file, file.size() - 100)),
         "MD.emu: zlib stream is cut short"},
        {"bytes after the stream", WithMdEmuLength(Appended(file, {1, 2, 3})),
         "MD.emu: 3 bytes after the end of the zlib stream"},
        {"state cut inside its RAM", WithMdEmuLength(Cut(plain, 0x8000), false),
         "Genesis Plus GX: state ends inside its RAM"},
    };
}

std::vector<BadCase> RastateCases()
{
    const Bytes core = GenesisPlusGxState(TestRam());
    const Bytes rastate = Rastate(core);
    std::vector<Chunk> small_ram = PicoDriveChunks(TestRam());
    // Shrinks the RAM chunk (index 1) to 0x8000, the 32768 bytes the message names.
    small_ram[1].data.resize(0x8000);
    // Offset 12 is patched as the MEM block's length and offset 7 as the version byte; cutting to
    // 7 stops before the version.
    return {
        {"no MEM block", Rastate({{"ACHV", Filler(40, 52)}}), "RASTATE: no MEM block"},
        {"MEM past the end", Changed(rastate, 12, core.size() + 0x100, 4),
         "RASTATE: block 'MEM ' runs past the end"},
        {"cut in a block header", Appended(Rastate({{"MEM ", core}}, false), {'A', 'C'}),
         "RASTATE: block header is cut short"},
        {"version 2", Changed(rastate, 7, 2, 1), "RASTATE: version 2 is not known"},
        {"two MEM blocks", Rastate({{"MEM ", core}, {"MEM ", core}}), "RASTATE: two MEM blocks"},
        {"header cut short", Cut(rastate, 7), "RASTATE: header is cut short"},
        {"damaged core state", Rastate(PicoDriveState(small_ram)),
         "PicoDrive: RAM chunk has 32768 bytes, not 65536"},
    };
}

std::vector<BadCase> CoreStateCases()
{
    const Bytes ram = TestRam();
    const Bytes blastem = BlastEmState(BlastEmSections(ram));
    std::vector<Section> two_ram = BlastEmSections(ram);
    two_ram.push_back(BlastEmRam(ram));
    const Bytes pico = PicoDriveState(PicoDriveChunks(ram), false);
    std::vector<Chunk> pico_small_ram = PicoDriveChunks(ram);
    pico_small_ram[1].data.resize(0x8000);
    std::vector<Chunk> pico_two_ram = PicoDriveChunks(ram);
    pico_two_ram.push_back(pico_two_ram[1]);
    const Bytes mednafen = MednafenState(MednafenSections(ram));
    // The offset just after the 8-byte name "work_ram", where that entry's 4-byte size field is
    // patched below.
    const std::size_t work_ram_size = Find(mednafen, "work_ram") + 8;
    std::vector<MednafenSection> small_work_ram = MednafenSections(ram);
    // Shrinks work_ram, entry 1 of section 1, to 32768 bytes.
    small_work_ram[1].entries[1].data.resize(0x8000);
    std::vector<MednafenSection> two_main = MednafenSections(ram);
    two_main.push_back(two_main[1]);
    std::vector<MednafenSection> short_entry = MednafenSections(ram);
    // Adds an entry named "z" with no data, whose header is then damaged below.
    short_entry[1].entries.push_back({"z", {}});
    Bytes entry_cut = MednafenState(short_entry);
    entry_cut[Find(entry_cut, "zram") + 4 + 4 + 8192] = 5; // "z" claims a 5-byte name
    const Bytes ares = AresState(ram);
    // Offset where the RAM starts, with 0x2000 bytes following it at the end of the file.
    const std::size_t ares_ram = ares.size() - 0x2000 - kRamBytes;
    // The Mednafen preview cases patch the fields at offsets 24 and 28. With both at 0xFFFFFFFF,
    // the size worked out from them must still be reported as running past the end. WithTotal sets
    // the total length again so that only the cut section header is reported.
    return {
        {"ares header cut short", Cut(ares, 540), "ares: header is cut short"},
        {"ares synchronised flag of 2", Changed(ares, 4, 2, 1),
         "ares: synchronised flag is 2, not 0 or 1"},
        {"ares cut in the cartridge's stack", Cut(AresState(ram, {.synchronised = false}), 0x8000),
         "ares: cartridge thread is cut short"},
        {"ares without the cartridge's thread", Changed(ares, 533 + 8, 5, 8),
         "ares: no cartridge thread after the header"},
        {"ares 68000 at the VDP's clock", AresState(ram, {.cpu_rate = 53693182}),
         "ares: no 68000 state after the cartridge's"},
        {"ares 68000 with a flag of 2", Changed(ares, ares_ram - 24 - 88 + 72, 2, 1),
         "ares: no 68000 state after the cartridge's"},
        {"ares cut inside its RAM", Cut(ares, ares_ram + 0x8000),
         "ares: state ends inside its RAM"},
        {"Genesis Plus GX cut inside its RAM", Cut(GenesisPlusGxState(ram), 0x8000),
         "Genesis Plus GX: state ends inside its RAM"},
        {"ClownMDEmu cut inside its RAM", Cut(ClownMdEmuState(ram), 0x8000),
         "ClownMDEmu: state ends inside its RAM"},
        {"BlastEm cut inside a section", Cut(blastem, blastem.size() - 100),
         "BlastEm: section 11 runs past the end"},
        {"BlastEm cut in a section header", Appended(blastem, {0, 5, 0}),
         "BlastEm: section header is cut short"},
        {"BlastEm with a lone byte at the end", Appended(blastem, {5}),
         "BlastEm: section header is cut short"},
        {"BlastEm with two RAM sections", BlastEmState(two_ram), "BlastEm: two RAM sections"},
        {"PicoDrive cut inside a chunk", Cut(pico, pico.size() - 10),
         "PicoDrive: chunk 10 runs past the end"},
        {"PicoDrive cut in a chunk header", Appended(pico, {5, 1, 0}),
         "PicoDrive: chunk header is cut short"},
        {"PicoDrive header cut short", Cut(pico, 10), "PicoDrive: header is cut short"},
        {"PicoDrive RAM of another size", PicoDriveState(pico_small_ram),
         "PicoDrive: RAM chunk has 32768 bytes, not 65536"},
        {"PicoDrive with two RAM chunks", PicoDriveState(pico_two_ram),
         "PicoDrive: two RAM chunks"},
        {"Mednafen total length too large", Changed(mednafen, 20, mednafen.size() + 1, 4),
         "Mednafen: header gives " + std::to_string(mednafen.size() + 1) +
             " bytes, the state has " + std::to_string(mednafen.size())},
        {"Mednafen with a byte more", Appended(mednafen, {0}),
         "Mednafen: header gives " + std::to_string(mednafen.size()) + " bytes, the state has " +
             std::to_string(mednafen.size() + 1)},
        {"Mednafen preview past the end", Changed(Changed(mednafen, 24, 320, 4), 28, 224, 4),
         "Mednafen: preview runs past the end"},
        {"Mednafen huge preview", Changed(Changed(mednafen, 24, 0xFFFFFFFF, 4), 28, 0xFFFFFFFF, 4),
         "Mednafen: preview runs past the end"},
        {"Mednafen section past the end", Changed(mednafen, 64, 0x7FFFFFFF, 4),
         "Mednafen: section 'M68K' runs past the end"},
        {"Mednafen cut in a section header", WithTotal(Appended(mednafen, {'X', 'Y', 0, 0})),
         "Mednafen: section header is cut short"},
        {"Mednafen entry past the end", Changed(mednafen, work_ram_size, 0x20000, 4),
         "Mednafen: entry 'work_ram' runs past the end of MAIN"},
        {"Mednafen cut in an entry header", entry_cut,
         "Mednafen: entry header in MAIN is cut short"},
        {"Mednafen work_ram of another size", MednafenState(small_work_ram),
         "Mednafen: work_ram has 32768 bytes, not 65536"},
        {"Mednafen with two MAIN sections", MednafenState(two_main), "Mednafen: two MAIN sections"},
        {"Mednafen header cut short", Cut(mednafen, 18), "Mednafen: header is cut short"},
    };
}

void ExpectProblems(const std::vector<BadCase> &cases)
{
    for (const BadCase &c : cases) {
        SCOPED_TRACE(c.name);
        const Parsed<DecodedFile> decoded = DecodeFile(c.file);
        EXPECT_FALSE(decoded);
        // If decoding wrongly succeeds, the problem stays empty and the find check below fails as
        // well.
        const std::string problem = decoded ? "" : decoded.error();
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        // Messages must be a single line.
        EXPECT_EQ(problem.find('\n'), std::string::npos);
        const Parsed<Container> recognised = RecogniseFile(c.file);
        // Recognising may succeed only for a compressed container; in every other case it must
        // fail with exactly the text decoding gave.
        if (recognised) {
            EXPECT_NE(recognised->compression, Compression::None);
        } else {
            EXPECT_EQ(recognised.error(), problem);
        }
    }
}

TEST(ContainerMalformed, DamagedRzipFiles)
{
    ExpectProblems(RzipCases());
}

TEST(ContainerMalformed, DamagedGzipFiles)
{
    ExpectProblems(GzipCases());
}

TEST(ContainerMalformed, DamagedMdEmuFiles)
{
    ExpectProblems(MdEmuCases());
}

TEST(ContainerMalformed, DamagedRastateFiles)
{
    ExpectProblems(RastateCases());
}

TEST(ContainerMalformed, DamagedCoreStates)
{
    ExpectProblems(CoreStateCases());
}

// A cut file either gives a problem or is a smaller file of its own that
// writes back as it is; compressed files and Mednafen's, which carry their
// lengths, always give a problem.
TEST(ContainerMalformed, EveryCutIsCaught)
{
    const Bytes ram = TestRam();
    struct Whole
    {
        std::string_view name;
        Bytes file;
        std::size_t always_caught_from; // the length that makes it this kind of file
    };
    // For these formats a shorter prefix may itself decode as a file, so no cut length is required
    // to fail.
    constexpr std::size_t kNever = SIZE_MAX;
    const Whole files[] = {
        {"rzip", Rzip(Rastate(GenesisPlusGxState(ram)), 0x4000), 20},
        {"gzip", Gzip(PicoDriveState(PicoDriveChunks(ram))), 3},
        {"Mednafen", MednafenState(MednafenSections(ram), 16, 8), 8},
        {"RASTATE",
         Rastate({{"RPLY", Filler(20, 53)}, {"MEM ", BlastEmState(BlastEmSections(ram))}}), kNever},
        {"PicoDrive", PicoDriveState(PicoDriveChunks(ram)), kNever},
        {"BlastEm", BlastEmState(BlastEmSections(ram)), kNever},
        {"MD.emu", MdEmuState(ram), kNever}, // its length then names no longer the rest
        {"ares", AresState(ram), kNever},
    };
    for (const Whole &whole : files) {
        std::vector<std::size_t> cuts;
        // Every length below 80 covers the headers byte by byte.
        for (std::size_t size = 0; size < 80; ++size)
            cuts.push_back(size);
        // Then about 101 evenly spaced lengths; for a 10100-byte file the step is 10100 / 101 + 1
        // = 101.
        for (std::size_t size = 80; size < whole.file.size(); size += whole.file.size() / 101 + 1)
            cuts.push_back(size);
        // Then each of the last 40 lengths, which cut inside trailers and final chunks.
        for (std::size_t size = whole.file.size() - 40; size < whole.file.size(); ++size)
            cuts.push_back(size);
        for (const std::size_t size : cuts) {
            SCOPED_TRACE(std::string(whole.name) + " cut to " + std::to_string(size));
            const Bytes cut(whole.file.begin(),
                            whole.file.begin() + static_cast<std::ptrdiff_t>(size));
            const Parsed<DecodedFile> decoded = DecodeFile(cut);
            // From this length on the bytes already identify a format that carries its own
            // lengths, so the cut must be refused.
            if (size >= whole.always_caught_from) {
                EXPECT_FALSE(decoded);
            }
            if (!decoded)
                continue;
            // A cut that decodes must encode back byte for byte, so any prefix that is accepted
            // counts as a complete file of its own.
            const Parsed<EncodedFile> saved = EncodeFile(decoded->container, decoded->image);
            ASSERT_TRUE(saved);
            EXPECT_TRUE(std::ranges::equal(saved->Bytes(), cut));
        }
    }
}

} // namespace

} // namespace tavrel
