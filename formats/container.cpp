#include "formats/container.h"

#include "formats/gzip_file.h"
#include "formats/rzip.h"
#include "formats/state_formats.h"

#include <algorithm>
#include <utility>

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
    std::vector<std::uint8_t> file;    // the bytes as read
    std::vector<std::uint8_t> decoded; // the decoded bytes as read, in the file's byte order
    GzipLayout gzip;
    RzipLayout rzip;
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

Compression DetectCompression(std::span<const std::uint8_t> file)
{
    if (IsRzip(file))
        return Compression::Rzip;
    if (IsGzip(file))
        return Compression::Gzip;
    return Compression::None;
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

// Puts a battery image's slots back into the content as read; a problem when
// the file must not be written.
std::string BatteryContent(const StoredFile &stored, std::span<const std::uint8_t> image,
                           std::vector<std::uint8_t> &content)
{
    if (stored.battery->unwritable)
        return *stored.battery->unwritable;
    std::optional<std::vector<std::uint8_t>> slots =
        EncodeBatterySlots(*stored.battery, stored.decoded, image);
    if (!slots)
        return "the slots do not fit the battery save";
    content = std::move(*slots);
    return {};
}

std::string Decompress(std::span<const std::uint8_t> file, std::vector<std::uint8_t> &decoded,
                       StoredFile &stored)
{
    if (stored.compression == Compression::Gzip)
        return DecodeGzip(file, kMaxDecodedSize, decoded, stored.gzip);
    return DecodeRzip(file, kMaxDecodedSize, decoded, stored.rzip);
}

// Compressed again, reusing all that did not change.
std::optional<std::vector<std::uint8_t>> Recompress(const StoredFile &stored,
                                                    std::span<const std::uint8_t> content)
{
    std::vector<std::uint8_t> out;
    const bool done = stored.compression == Compression::Gzip
                          ? EncodeGzip(stored.file, stored.gzip, content, out)
                          : EncodeRzip(stored.file, stored.rzip, stored.decoded, content, out);
    return done ? std::optional(std::move(out)) : std::nullopt;
}

std::string_view CoreName(StateFormat format)
{
    switch (format) {
    case StateFormat::Gens:
        return "Gens";
    case StateFormat::KGen:
        return "KGen";
    case StateFormat::GenesisPlusGx:
        return "Genesis Plus GX";
    case StateFormat::BlastEm:
        return "BlastEm";
    case StateFormat::PicoDrive:
        return "PicoDrive";
    case StateFormat::Mednafen:
        return "Mednafen";
    case StateFormat::Battery:
        return "battery save";
    case StateFormat::Unknown:
        break;
    }
    return "unknown";
}

std::string_view CoreKey(StateFormat format)
{
    switch (format) {
    case StateFormat::Gens:
        return "gens";
    case StateFormat::KGen:
        return "kgen";
    case StateFormat::GenesisPlusGx:
        return "genesis-plus-gx";
    case StateFormat::BlastEm:
        return "blastem";
    case StateFormat::PicoDrive:
        return "picodrive";
    case StateFormat::Mednafen:
        return "mednafen";
    case StateFormat::Battery:
        return "battery";
    case StateFormat::Unknown:
        break;
    }
    return "unknown";
}

// RetroArch wrote it: a RASTATE, or an rzip, which only RetroArch writes.
bool FromRetroArch(const Container &container)
{
    return container.retroarch || container.compression == Compression::Rzip;
}

} // namespace

DecodeResult DecodeFile(std::vector<std::uint8_t> file)
{
    auto stored = std::make_shared<StoredFile>();
    stored->compression = DetectCompression(file);
    std::vector<std::uint8_t> image;
    if (stored->compression == Compression::None) {
        image = std::move(file);
    } else {
        std::string problem = Decompress(file, image, *stored);
        if (!problem.empty())
            return {std::nullopt, std::move(problem)};
        stored->file = std::move(file);
    }
    std::string problem = ParseContent(image, stored->layout);
    if (!problem.empty())
        return {std::nullopt, std::move(problem)};
    stored->battery = BatteryIn(stored->layout, image);
    if (stored->compression != Compression::None || stored->battery)
        stored->decoded = image;
    if (stored->battery)
        image = DecodeBatterySlots(*stored->battery, stored->decoded);
    stored->size = image.size();
    ToImage(stored->layout, image);
    Container container = ContainerFor(stored->layout, stored->compression, stored->battery);
    container.stored = std::move(stored);
    return {DecodedFile{std::move(container), std::move(image)}, {}};
}

std::span<const std::uint8_t> EncodedFile::Bytes() const
{
    if (const auto *owned = std::get_if<std::vector<std::uint8_t>>(&bytes_))
        return *owned;
    return std::get<std::span<const std::uint8_t>>(bytes_);
}

EncodeResult EncodeFile(const Container &container, std::span<const std::uint8_t> image)
{
    const StoredFile *stored = container.stored.get();
    if (!stored)
        return {EncodedFile::View(image), {}};
    if (image.size() != stored->size)
        return {std::nullopt, "the image has " + std::to_string(image.size()) +
                                  " bytes, the file's content " + std::to_string(stored->size)};
    std::vector<std::uint8_t> reordered;
    std::span<const std::uint8_t> content = FromImage(stored->layout, image, reordered);
    if (stored->battery) {
        std::string problem = BatteryContent(*stored, image, reordered);
        if (!problem.empty())
            return {std::nullopt, std::move(problem)};
        content = reordered;
    }
    if (stored->compression == Compression::None) {
        if (reordered.empty())
            return {EncodedFile::View(image), {}};
        return {EncodedFile::Own(std::move(reordered)), {}};
    }
    if (std::equal(content.begin(), content.end(), stored->decoded.begin(), stored->decoded.end()))
        return {EncodedFile::View(stored->file), {}};
    std::optional<std::vector<std::uint8_t>> file = Recompress(*stored, content);
    if (!file)
        return {std::nullopt, "zlib could not compress the file"};
    return {EncodedFile::Own(std::move(*file)), {}};
}

Recognition RecogniseFile(std::span<const std::uint8_t> file)
{
    const Compression compression = DetectCompression(file);
    ContentLayout layout;
    if (compression == Compression::None) {
        std::string problem = ParseContent(file, layout);
        if (!problem.empty())
            return {std::nullopt, std::move(problem)};
    }
    const std::optional<BatterySave> battery =
        compression == Compression::None ? BatteryIn(layout, file) : std::nullopt;
    return {ContainerFor(layout, compression, battery), {}};
}

bool IsOwnImage(std::span<const std::uint8_t> head, std::uint64_t length)
{
    constexpr std::size_t kLongestMagic = 16;
    if (head.size() < kLongestMagic || head.size() > length || length <= kAddressImageSize)
        return false;
    const std::optional<Container> container = RecogniseFile(head).container;
    if (!container || container->compression != Compression::None || container->retroarch ||
        container->word_swapped)
        return false;
    // These read the same from the first bytes as from the whole file; the
    // others walk blocks and sections that may lie past the head.
    return container->format == StateFormat::Unknown || container->format == StateFormat::Gens ||
           container->format == StateFormat::KGen;
}

std::optional<GameMode> GameOf(const Container &container)
{
    if (!container.battery)
        return std::nullopt;
    return container.battery->game;
}

std::string DescribeFormat(const Container &container)
{
    const bool compressed = container.compression != Compression::None;
    if (container.battery) {
        const std::string text = std::string(GameName(container.battery->game)) +
                                 " battery save (" +
                                 std::string(BatteryLayoutName(container.battery->layout));
        return text + (compressed ? ", compressed)" : ")");
    }
    if (FromRetroArch(container)) {
        const std::string core = container.format == StateFormat::Unknown
                                     ? "unknown core"
                                     : std::string(CoreName(container.format));
        return "RetroArch state (" + core + (compressed ? ", compressed)" : ")");
    }
    std::string text = container.format == StateFormat::Unknown
                           ? "unknown format"
                           : std::string(CoreName(container.format)) + " state";
    return compressed ? text + " (compressed)" : text;
}

std::string FormatKey(const Container &container)
{
    const std::string core(CoreKey(container.format));
    return FromRetroArch(container) ? "retroarch-" + core : core;
}

std::string_view CompressionKey(Compression compression)
{
    switch (compression) {
    case Compression::Gzip:
        return "gzip";
    case Compression::Rzip:
        return "rzip";
    case Compression::None:
        break;
    }
    return "none";
}

std::optional<std::size_t> RosterInRam(const Container &container, GameMode game)
{
    if (container.battery)
        return container.battery->game == game ? FirstSlotRoster(*container.battery) : std::nullopt;
    if (!container.ram)
        return std::nullopt;
    return *container.ram + (game == GameMode::ShiningForce ? 0x9C92 : 0xE800);
}
