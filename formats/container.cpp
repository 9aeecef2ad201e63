#include "formats/container.h"

#include "formats/compression.h"
#include "formats/state_formats.h"

#include <algorithm>
#include <utility>

namespace tavrel {

// Kept for EncodeFile. An uncompressed file keeps only its layout; a
// compressed one its bytes and a copy of its decoded bytes, which tells which
// bytes an edit changed (about twice the decoded size in all). A battery save
// keeps its decoded bytes either way: its slots go back into them.
struct StoredFile
{
    std::size_t size = 0; // the image's length
    Compression compression = Compression::None;
    ContentLayout layout;
    std::optional<BatterySave> battery;
    std::optional<std::string> refusal; // why the file is never written
    std::vector<std::uint8_t> file;     // the bytes as read
    std::vector<std::uint8_t> decoded;  // the decoded bytes as read, in the file's byte order
    CompressedLayout compressed;
};

namespace {

// Swaps the two bytes of every 16-bit word of the RAM, which turns the file's
// order into the 68000's and back.
void SwapRamWords(std::span<std::uint8_t> bytes, std::size_t ram)
{
    const std::span<std::uint8_t> region = bytes.subspan(ram, kRamSize);
    for (std::size_t i = 0; i < region.size(); i += 2)
        std::swap(region[i], region[i + 1]);
}

// Decoded bytes into the image, in place.
void ToImage(const ContentLayout &layout, std::span<std::uint8_t> bytes)
{
    if (layout.word_swapped)
        SwapRamWords(bytes, *layout.ram);
}

// The image in the file's byte order: the image itself, or a reordered copy.
std::span<const std::uint8_t> FromImage(const ContentLayout &layout,
                                        std::span<const std::uint8_t> image,
                                        std::vector<std::uint8_t> &reordered)
{
    if (!layout.word_swapped)
        return image;
    reordered.assign(image.begin(), image.end());
    SwapRamWords(reordered, *layout.ram);
    return reordered;
}

Container ContainerFor(const ContentLayout &layout, Compression compression,
                       const std::optional<BatterySave> &battery)
{
    return Container{.format = battery ? StateFormat::Battery : layout.format,
                     .compression = compression,
                     .retroarch = layout.retroarch,
                     .ram = layout.ram,
                     .word_swapped = layout.word_swapped,
                     .battery = battery,
                     .stored = nullptr};
}

// A file of no emulator's state format may be a battery save.
std::optional<BatterySave> BatteryIn(const ContentLayout &layout,
                                     std::span<const std::uint8_t> content)
{
    if (layout.format != StateFormat::Unknown || layout.retroarch)
        return std::nullopt;
    return RecogniseBatterySave(content);
}

// Compressed again, reusing all that did not change.
Parsed<std::vector<std::uint8_t>> Recompress(const StoredFile &stored,
                                             std::span<const std::uint8_t> content)
{
    Parsed<std::vector<std::uint8_t>> file =
        RowOf(stored.compression).encode(stored.file, stored.compressed, stored.decoded, content);
    if (!file)
        return Problem{"zlib could not compress the file (" + file.error() + ")"};
    return file;
}

// The one program that writes the file's wrapper, when it tells: RetroArch
// for a RASTATE or an rzip, MD.emu for its length-prefixed file.
struct Writer
{
    std::string_view name;
    std::string_view key;
};

std::optional<Writer> WriterOf(const Container &container)
{
    if (container.retroarch)
        return Writer{"RetroArch", "retroarch"};
    const CompressionRow &row = RowOf(container.compression);
    if (row.program.empty())
        return std::nullopt;
    return Writer{row.program, row.program_key};
}

} // namespace

Parsed<DecodedFile> DecodeFile(std::vector<std::uint8_t> file)
{
    auto stored = std::make_shared<StoredFile>();
    const CompressionRow &compression = CompressionOf(file);
    stored->compression = compression.compression;
    std::vector<std::uint8_t> image;
    if (!compression.decode) {
        image = std::move(file);
    } else {
        Parsed<Decompressed> decompressed = compression.decode(file, kMaxDecodedSize);
        if (!decompressed)
            return Problem{decompressed.error()};
        image = std::move(decompressed->data);
        stored->compressed = std::move(decompressed->layout);
        stored->file = std::move(file);
    }
    Parsed<ContentLayout> layout = ParseContent(image);
    if (!layout)
        return Problem{layout.error()};
    stored->layout = *layout;
    stored->battery = BatteryIn(stored->layout, image);
    if (!stored->battery && stored->layout.format == StateFormat::Unknown)
        stored->refusal = BatteryTextRefusal(image);
    if (stored->compression != Compression::None || stored->battery)
        stored->decoded = image;
    if (stored->battery)
        image = DecodeBatterySlots(*stored->battery, stored->decoded);
    stored->size = image.size();
    ToImage(stored->layout, image);
    Container container = ContainerFor(stored->layout, stored->compression, stored->battery);
    container.stored = std::move(stored);
    return DecodedFile{std::move(container), std::move(image)};
}

std::span<const std::uint8_t> EncodedFile::Bytes() const
{
    if (const auto *owned = std::get_if<std::vector<std::uint8_t>>(&bytes_))
        return *owned;
    return std::get<std::span<const std::uint8_t>>(bytes_);
}

Parsed<EncodedFile> EncodeFile(const Container &container, std::span<const std::uint8_t> image)
{
    const StoredFile *stored = container.stored.get();
    if (!stored)
        return EncodedFile::View(image);
    if (stored->refusal)
        return Problem{*stored->refusal};
    if (image.size() != stored->size)
        return Problem{"the image has " + std::to_string(image.size()) +
                       " bytes, the file's content " + std::to_string(stored->size)};
    std::vector<std::uint8_t> reordered;
    std::span<const std::uint8_t> content = FromImage(stored->layout, image, reordered);
    if (stored->battery) {
        // The image's slots put back into the content as read.
        Parsed<std::vector<std::uint8_t>> slots =
            EncodeBatterySlots(*stored->battery, stored->decoded, image);
        if (!slots)
            return Problem{slots.error()};
        reordered = std::move(*slots);
        content = reordered;
    }
    if (stored->compression == Compression::None) {
        if (reordered.empty())
            return EncodedFile::View(image);
        return EncodedFile::Own(std::move(reordered));
    }
    if (std::equal(content.begin(), content.end(), stored->decoded.begin(), stored->decoded.end()))
        return EncodedFile::View(stored->file);
    Parsed<std::vector<std::uint8_t>> file = Recompress(*stored, content);
    if (!file)
        return Problem{file.error()};
    return EncodedFile::Own(std::move(*file));
}

Parsed<Container> RecogniseFile(std::span<const std::uint8_t> file)
{
    const Compression compression = CompressionOf(file).compression;
    if (compression != Compression::None)
        return ContainerFor(ContentLayout{}, compression, std::nullopt);
    const Parsed<ContentLayout> layout = ParseContent(file);
    if (!layout)
        return Problem{layout.error()};
    return ContainerFor(*layout, compression, BatteryIn(*layout, file));
}

bool IsOwnImage(std::span<const std::uint8_t> head, std::uint64_t length)
{
    constexpr std::size_t kLongestMagic = 16;
    if (head.size() < kLongestMagic || head.size() > length || length <= kMaxBatterySaveSize ||
        MayBeMdEmu(head, length))
        return false;
    const Parsed<Container> container = RecogniseFile(head);
    if (!container || container->compression != Compression::None || container->retroarch ||
        container->word_swapped)
        return false;
    // A format whose RAM has a fixed place reads the same from the first bytes
    // as from the whole file; the others walk blocks and sections that may lie
    // past the head.
    const StateFormatRow &row = RowOf(container->format);
    return container->format == StateFormat::Unknown || (row.ram && !row.word_swapped);
}

std::optional<GameMode> GameOf(const Container &container)
{
    if (!container.battery)
        return std::nullopt;
    return container.battery->game;
}

std::string DescribeFormat(const Container &container)
{
    const bool compressed = RowOf(container.compression).compresses;
    if (container.battery) {
        const std::string text = std::string(GameName(container.battery->game)) +
                                 " battery save (" +
                                 std::string(BatteryLayoutName(container.battery->layout));
        return text + (compressed ? ", compressed)" : ")");
    }
    if (const std::optional<Writer> writer = WriterOf(container)) {
        const std::string core = container.format == StateFormat::Unknown
                                     ? "unknown core"
                                     : std::string(RowOf(container.format).name);
        return std::string(writer->name) + " state (" + core + (compressed ? ", compressed)" : ")");
    }
    std::string text = container.format == StateFormat::Unknown
                           ? "unknown format"
                           : std::string(RowOf(container.format).name) + " state";
    return compressed ? text + " (compressed)" : text;
}

std::string FormatKey(const Container &container)
{
    const std::string core(RowOf(container.format).key);
    const std::optional<Writer> writer = WriterOf(container);
    return writer ? std::string(writer->key) + "-" + core : core;
}

std::string_view CompressionKey(Compression compression)
{
    return RowOf(compression).key;
}

std::optional<std::size_t> RosterInRam(const Container &container, GameMode game)
{
    if (container.battery)
        return container.battery->game == game ? FirstSlotRoster(*container.battery) : std::nullopt;
    if (!container.ram)
        return std::nullopt;
    return *container.ram + (game == GameMode::ShiningForce ? 0x9C92 : 0xE800);
}

} // namespace tavrel
