#pragma once

// What every container fuzz target checks, and the input they share.
//
// An input is a mode byte, two bytes choosing the byte to edit, and the rest.
// With an even mode byte the rest is the file itself; with an odd one the
// target builds a well-formed file of its kind from the rest (the test
// builders), so that zlib streams and 64 KiB RAM payloads are reached from
// short inputs.

#include "formats/container.h"
#include "fuzz/fuzz_check.h"
#include "tests/support/container_files.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tavrel {

struct ContainerFuzzInput
{
    bool build = false;
    std::size_t edit_seed = 0;
    std::span<const std::uint8_t> rest;
};

inline ContainerFuzzInput SplitContainerFuzzInput(const std::uint8_t *data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    if (bytes.size() < 3)
        return {.build = false, .edit_seed = 0, .rest = bytes};
    return {.build = (bytes[0] & 1) != 0,
            .edit_seed = std::size_t{bytes[1]} << 8 | bytes[2],
            .rest = bytes.subspan(3)};
}

// 64 KiB of RAM from the input's bytes, repeated.
inline test_files::Bytes RamFrom(std::span<const std::uint8_t> bytes)
{
    test_files::Bytes ram(kRamSize, 0);
    for (std::size_t i = 0; !bytes.empty() && i < ram.size(); ++i)
        ram[i] = bytes[i % bytes.size()];
    return ram;
}

// Decoding never reads past the file's end (the sanitizers watch) and gives a
// file or a one-line problem. A decoded file written back unchanged is the
// same file; an edited one decodes to the edited image in the same container;
// an image of another length is refused. RecogniseFile agrees with
// DecodeFile on a plain file.
inline void CheckContainer(std::vector<std::uint8_t> file, std::size_t edit_seed)
{
    const std::vector<std::uint8_t> original = file;
    const Parsed<DecodedFile> decoded = DecodeFile(std::move(file));
    const Parsed<Container> recognised = RecogniseFile(original);
    if (!decoded) {
        FuzzCheck(!decoded.error().empty() && decoded.error().find('\n') == std::string::npos,
                  "a refused file has a one-line problem");
        FuzzCheck(!recognised ? recognised.error() == decoded.error()
                              : recognised->compression != Compression::None,
                  "RecogniseFile refuses what DecodeFile refuses");
        return;
    }
    const Container &container = decoded->container;
    const std::vector<std::uint8_t> &image = decoded->image;
    FuzzCheck(!container.ram ||
                  (*container.ram <= image.size() && image.size() - *container.ram >= kRamSize),
              "the RAM lies inside the image");
    FuzzCheck(recognised.has_value(), "RecogniseFile takes what DecodeFile takes");
    if (recognised->compression == Compression::None)
        FuzzCheck(recognised->format == container.format && recognised->ram == container.ram &&
                      recognised->retroarch == container.retroarch,
                  "RecogniseFile finds what DecodeFile finds");

    const Parsed<EncodedFile> unchanged = EncodeFile(container, image);
    if (container.battery && container.battery->unwritable) {
        FuzzCheck(!unchanged, "a battery save the game would wipe is never written");
        return;
    }
    FuzzCheck(unchanged && std::ranges::equal(unchanged->Bytes(), original),
              "an unchanged image gives the file back");
    if (image.empty())
        return;

    std::vector<std::uint8_t> edited = image;
    const std::size_t at =
        container.ram ? *container.ram + edit_seed % kRamSize : edit_seed % edited.size();
    edited[at] ^= 0xA5;
    // A battery save keeps only what lands in a slot the game would load.
    if (container.battery) {
        const std::optional<int> slot = SlotNumberAt(container.battery->game, at);
        const std::vector<int> usable = UsableSlots(*container.battery);
        if (!slot || std::ranges::find(usable, *slot) == usable.end())
            edited[at] = image[at];
    }
    const Parsed<EncodedFile> saved = EncodeFile(container, edited);
    FuzzCheck(saved.has_value(), "an edited image encodes");
    const auto bytes = saved->Bytes();
    const Parsed<DecodedFile> reread =
        DecodeFile(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    // An edit inside the RAM leaves the file's structure as it was; one
    // outside may change it, but never what the bytes decode to.
    if (container.ram) {
        FuzzCheck(reread && reread->image == edited &&
                      reread->container.format == container.format &&
                      reread->container.compression == container.compression &&
                      reread->container.ram == container.ram,
                  "an edit in the RAM survives writing and reading");
    } else if (reread && !reread->container.word_swapped) {
        FuzzCheck(reread->image == edited, "an edit survives writing and reading");
    }

    edited.push_back(0);
    FuzzCheck(!EncodeFile(container, edited), "an image of another length is refused");
}

// The entry of a container fuzz target: the input taken as a file, or the
// file that build makes of it.
template <typename Build> int FuzzContainer(const std::uint8_t *data, std::size_t size, Build build)
{
    const ContainerFuzzInput input = SplitContainerFuzzInput(data, size);
    if (!input.build) {
        CheckContainer({input.rest.begin(), input.rest.end()}, input.edit_seed);
        return 0;
    }
    FuzzedDataProvider provider(input.rest.data(), input.rest.size());
    CheckContainer(build(provider), input.edit_seed);
    return 0;
}

} // namespace tavrel
