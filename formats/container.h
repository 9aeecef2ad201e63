#pragma once

#include "core/game_mode.h"
#include "formats/battery_save.h"
#include "formats/parsed.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tavrel {

// How the bytes of a save state file become the image the editor edits, and
// back.
//
// The image is the file with its compression removed (gzip, or RetroArch's
// rzip) and with the 68000's 64 KiB work RAM in the 68000's own byte order
// where the emulator stores it word-swapped (RAM byte a at ram + (a ^ 1)).
// Every other byte -- RetroArch's RASTATE blocks, the emulators' headers,
// sections and chunks -- stays where it is, so the image is as long as the
// decoded file and `ram` is all a caller needs to find the RAM. A file of no
// known format is its own image.
//
// A file is recognised by its content, never by its name, in layers:
//   compression (rzip | gzip | none) -> RASTATE wrapper (optional) -> core state
//
// A battery save (the cartridge's save RAM, which RetroArch may rzip too) is
// the one exception: its image is its slots one after the other, in the
// game's RAM layout (battery_save.h), and writing it back puts them in place.

// MdEmu and MdEmuPlain are MD.emu's length-prefixed file around a state,
// zlib-compressed or not.
enum class Compression { None, Gzip, Rzip, MdEmu, MdEmuPlain };
enum class StateFormat {
    Unknown,
    Gens,
    KGen,
    GenesisPlusGx,
    BlastEm,
    PicoDrive,
    Mednafen,
    ClownMdEmu,
    Ares,
    Battery,
};

inline constexpr std::size_t kRamSize = 0x10000;
// Decoded data beyond this is refused, which stops gzip and zlib bombs.
inline constexpr std::size_t kMaxDecodedSize = std::size_t{64} << 20;

// What writing back needs, kept by DecodeFile (container.cpp).
struct StoredFile;

// How the file's bytes became the image; what writing back needs.
struct Container
{
    StateFormat format = StateFormat::Unknown;
    Compression compression = Compression::None;
    bool retroarch = false;             // core state inside a RASTATE wrapper
    std::optional<std::size_t> ram;     // where the 68000 work RAM starts in the image
    bool word_swapped = false;          // RAM stored low byte first in the file
    std::optional<BatterySave> battery; // set for a battery save
    // Set by DecodeFile, shared by copies and never changed: the decoded
    // length and, for a compressed file, its bytes and its decoded bytes as
    // read. EncodeFile follows this, not the fields above. Without it (a
    // Container made by hand) the image is written as it stands.
    std::shared_ptr<const StoredFile> stored;
};

struct DecodedFile
{
    Container container;
    std::vector<std::uint8_t> image;
};

// The file's bytes are taken over: a file stored as it is edited becomes the
// image without a copy (a word-swapped one has its RAM swapped in place). A
// damaged container gives a problem such as
// "rzip chunk 3: bad zlib stream (incorrect data check)". Nothing is read
// past the end of the bytes, and nothing decodes to more than
// kMaxDecodedSize.
[[nodiscard]] Parsed<DecodedFile> DecodeFile(std::vector<std::uint8_t> file);

// The bytes to put on disk: a view of the image when the file is stored as it
// is edited, a view of the container's stored bytes for an unchanged
// compressed file, otherwise bytes of its own. A view lives as long as the
// image and the container it came from.
class EncodedFile
{
public:
    static EncodedFile View(std::span<const std::uint8_t> bytes) { return EncodedFile(bytes); }
    static EncodedFile Own(std::vector<std::uint8_t> bytes)
    {
        return EncodedFile(std::move(bytes));
    }

    std::span<const std::uint8_t> Bytes() const;
    bool Owned() const { return std::holds_alternative<std::vector<std::uint8_t>>(bytes_); }

private:
    explicit EncodedFile(
        std::variant<std::span<const std::uint8_t>, std::vector<std::uint8_t>> bytes)
        : bytes_(std::move(bytes))
    {
    }

    std::variant<std::span<const std::uint8_t>, std::vector<std::uint8_t>> bytes_;
};

// The file for image, encoded the way the container's file came: the same
// container, byte order and compression (an rzip keeps its chunk size and the
// bytes of every unchanged chunk; a gzip keeps its header). An unchanged image
// gives the original file byte for byte. An image of another length than the
// decoded file, or a failure of zlib, gives a problem and no bytes at all.
[[nodiscard]] Parsed<EncodedFile> EncodeFile(const Container &container,
                                             std::span<const std::uint8_t> image);

// The layers of a file read in place, without copying or changing it: for an
// uncompressed file the container DecodeFile gives (its image is these bytes,
// except a word-swapped RAM); for a compressed file only its compression, as
// its content needs inflating first. Reads headers, blocks, sections and
// chunk headers, never the data in between; suits a memory-mapped file.
[[nodiscard]] Parsed<Container> RecogniseFile(std::span<const std::uint8_t> file);

// Whether a file is for certain its own image, told from its first bytes and
// its length: not compressed, not wrapped, a core state with its RAM in order
// at a fixed place (or of no known format), too long for a battery save. Such
// a file can be searched a piece at a time as it is read. False says only
// that the whole file must be decoded to tell.
[[nodiscard]] bool IsOwnImage(std::span<const std::uint8_t> head, std::uint64_t length);

// The game a file names as its own: a battery save's check text does.
std::optional<GameMode> GameOf(const Container &container);

// "Gens state", "Mednafen state (compressed)", "RetroArch state (Genesis Plus
// GX, compressed)", "MD.emu state (Genesis Plus GX)", "unknown format", ...
std::string DescribeFormat(const Container &container);
// A short stable key: "gens", "mednafen", "retroarch-genesis-plus-gx",
// "retroarch-unknown", "md-emu-genesis-plus-gx", "unknown", ...
std::string FormatKey(const Container &container);
// "none", "gzip", "rzip", "zlib".
std::string_view CompressionKey(Compression compression);

// Where the game keeps its roster when the format tells: RAM + 0xE800 in
// Shining Force II, RAM + 0x9C92 in Shining Force; in a battery save of that
// game, the roster of the first slot the game would load. The caller still
// checks that the records fit.
std::optional<std::size_t> RosterInRam(const Container &container, GameMode game);

} // namespace tavrel
