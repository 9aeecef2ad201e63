/*
 * Decides whether a file on disk is still a known version, from its stamp first and only then from
 * its bytes. ContentOf hashes the file, HoldsContent compares that hash, and IsVersion compares
 * the stamp before calling HoldsContent.
 */
#include "io/version_check.h"

#include "io/file_system.h"

#include <algorithm>
#include <vector>

namespace tavrel {

std::optional<std::uint64_t> ContentOf(FileSystem &files, const std::string &path,
                                       std::int64_t size)
{
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    std::FILE *file = files.OpenForReading(path);
    if (!file)
        return std::nullopt;
    ContentHasher hasher;
    std::vector<std::uint8_t> piece(kPiece);
    // A file whose length differs from size fails before any byte is read, so a grown or cut file
    // never hashes as a match.
    bool ok = files.Length(file) == size;
    for (auto left = static_cast<std::uint64_t>(size); ok && left > 0;) {
        const std::span<std::uint8_t> into =
            std::span(piece).first(std::min<std::uint64_t>(left, kPiece));
        ok = files.Read(file, into);
        hasher.Add(into);
        left -= into.size();
    }
    (void)files.Close(file);
    return ok ? std::optional(hasher.Finish()) : std::nullopt;
}

bool HoldsContent(FileSystem &files, const std::string &path, std::int64_t size,
                  std::uint64_t content)
{
    // A nullopt from ContentOf never equals a hash, so a file that cannot be opened or fully read
    // counts as not holding the content.
    return ContentOf(files, path, size) == content;
}

bool IsVersion(FileSystem &files, const std::string &path, const FileVersion &version)
{
    if (files.StampAt(path) != version.stamp)
        return false;
    return !version.content || HoldsContent(files, path, version.stamp.size, *version.content);
}

} // namespace tavrel
