#include "savefile/save_image.h"

#include "io/file_system.h"
#include "io/real_file_system.h"
#include "io/replace_file.h"
#include "io/version_check.h"
#include "savefile/messenger.h"
#include "savefile/roster.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>

namespace tavrel {

std::string FileToOpen(FileSystem &files, const std::string &path)
{
    std::string_view folder = path;
    while (folder.size() > 1 && folder.back() == '/')
        folder.remove_suffix(1);
    std::string state = std::string(folder) + "/State";
    return files.StampAt(state) ? state : path;
}

std::string Quoted(const std::string &path)
{
    std::string text = "'";
    text += path;
    return text + "'";
}

namespace {

// "Error Opening '<path>'", and what was wrong with the content when that is
// why: the system's own reasons are left to the caller.
std::string Failure(std::string_view what, const std::string &path, const FileResult &result)
{
    std::string text = std::string(what) + " " + Quoted(path);
    if (result.error() == 0 && !result.changed() && !result.Reason().empty())
        text += ": " + result.Reason();
    return text;
}

// A zeroed buffer of length bytes; none when the system cannot give that much
// memory, as for a huge sparse file.
std::optional<std::vector<std::uint8_t>> Allocate(std::int64_t length)
{
    if (length < 0 || static_cast<std::uint64_t>(length) > std::vector<std::uint8_t>().max_size())
        return std::nullopt;
    try {
        return std::vector<std::uint8_t>(static_cast<std::size_t>(length));
    } catch (const std::bad_alloc &) {
        return std::nullopt;
    } catch (const std::length_error &) {
        return std::nullopt;
    }
}

// Reads the whole file into bytes from the start. The stamp is taken before
// the read, so that a write by someone else during it shows as a change;
// `known` is one the caller took already.
FileResult ReadOpened(FileSystem &files, std::FILE *file, const std::optional<FileStamp> &known,
                      std::vector<std::uint8_t> &bytes)
{
    const std::optional<FileStamp> stamp = known ? known : files.Stamp(file);
    const std::optional<std::int64_t> length = stamp ? stamp->size : files.Length(file);
    if (!length)
        return FileResult::Failed(errno);
    std::optional<std::vector<std::uint8_t>> read = Allocate(*length);
    if (!read)
        return FileResult::Failed(ENOMEM);
    if (!files.Read(file, *read))
        return FileResult::Failed(errno);
    std::optional<FileVersion> version;
    if (stamp)
        version = FileVersion{.stamp = *stamp, .content = ContentHash(*read)};
    bytes = std::move(*read);
    return FileResult::Ok(version);
}

// Decodes the file's bytes into the image; a damaged container changes nothing.
FileResult Decode(SaveImage &image, std::vector<std::uint8_t> file)
{
    Parsed<DecodedFile> decoded = DecodeFile(std::move(file));
    if (!decoded)
        return FileResult::Refused(decoded.error());
    image.bytes = std::move(decoded->image);
    image.container = std::move(decoded->container);
    return FileResult::Ok();
}

// The file's bytes, read whole and decoded into the image, and the version of
// the file they came from; `stamp` is that version's when the caller knows it.
FileResult Load(SaveImage &image, FileSystem &files, std::FILE *file,
                const std::optional<FileStamp> &stamp)
{
    std::vector<std::uint8_t> bytes;
    FileResult read = ReadOpened(files, file, stamp, bytes);
    if (!read.ok())
        return read;
    FileResult decoded = Decode(image, std::move(bytes));
    return decoded.ok() ? read : decoded;
}

// The image encoded the way its file came, replacing the file at path.
FileResult Encode(const SaveImage &image, FileSystem &files, const std::string &path,
                  const std::optional<FileVersion> &expected)
{
    const Parsed<EncodedFile> encoded = EncodeFile(image.container, image.bytes);
    if (!encoded)
        return FileResult::Refused(encoded.error());
    const std::span<const std::uint8_t> bytes = encoded->Bytes();
    FileResult result = ReplaceFile(files, path, bytes, expected);
    if (!result.ok() || !result.version())
        return result;
    return FileResult::Ok(
        FileVersion{.stamp = result.version()->stamp, .content = ContentHash(bytes)});
}

// How much of a file a search reads at a time: the size grep reads in, and
// small enough to stay in the processor's cache.
constexpr std::size_t kSearchPiece = std::size_t{96} << 10;

using NameFound = std::function<void(std::size_t)>;

// Every place of name in bytes from `from` on, each search starting two bytes
// past the place before; gives where the next search would start.
std::size_t FindEach(std::span<const std::uint8_t> bytes, std::string_view name, std::size_t from,
                     std::size_t base, const NameFound &found)
{
    for (auto hit = FindName(bytes, name, from); hit; hit = FindName(bytes, name, from)) {
        found(base + *hit);
        from = *hit + 2;
    }
    return from;
}

// Searches the rest of a file that is its own image, piece by piece; `piece`
// holds its first bytes. Each piece starts with the last bytes of the one
// before, as many as a name can reach past its first byte.
bool FindInPieces(FileSystem &files, std::FILE *file, std::uint64_t length,
                  std::vector<std::uint8_t> &piece, std::string_view name, const NameFound &found)
{
    const std::size_t carried = std::max<std::size_t>(name.size(), 1) - 1;
    std::uint64_t start = 0; // where in the file the piece starts
    std::uint64_t next = 0;  // where the next search starts
    std::size_t held = piece.size();
    for (std::uint64_t read = held;; read += held - carried) {
        const std::span<const std::uint8_t> bytes = std::span(piece).first(held);
        next = start + FindEach(bytes, name, next - start, start, found);
        if (read == length)
            return true;
        std::memmove(piece.data(), piece.data() + held - carried, carried);
        start += held - carried;
        next = std::max(next, start);
        held = carried + std::min<std::uint64_t>(piece.size() - carried, length - read);
        if (!files.Read(file, std::span(piece).subspan(carried, held - carried)))
            return false;
    }
}

// The whole file, of which `bytes` holds the first bytes read.
FileResult ReadRest(FileSystem &files, std::FILE *file, std::uint64_t length,
                    std::vector<std::uint8_t> &bytes)
{
    std::optional<std::vector<std::uint8_t>> whole = Allocate(static_cast<std::int64_t>(length));
    if (!whole)
        return FileResult::Failed(ENOMEM);
    std::ranges::copy(bytes, whole->begin());
    if (!files.Read(file, std::span(*whole).subspan(bytes.size())))
        return FileResult::Failed(errno);
    bytes = std::move(*whole);
    return FileResult::Ok();
}

// Searches an open file: piece by piece when it is its own image, else its
// image decoded whole.
FileResult FindOpened(FileSystem &files, std::FILE *file, std::string_view name,
                      const NameFound &found)
{
    const std::optional<std::int64_t> length = files.Length(file);
    if (!length)
        return FileResult::Failed(errno);
    const auto size = static_cast<std::uint64_t>(*length);
    const std::size_t piece_size = std::max(kSearchPiece, 2 * name.size());
    std::vector<std::uint8_t> piece(std::min<std::uint64_t>(size, piece_size));
    if (!files.Read(file, piece))
        return FileResult::Failed(errno);
    if (IsOwnImage(piece, size))
        return FindInPieces(files, file, size, piece, name, found) ? FileResult::Ok()
                                                                   : FileResult::Failed(errno);
    FileResult read = ReadRest(files, file, size, piece);
    if (!read.ok())
        return read;
    SaveImage image;
    FileResult decoded = Decode(image, std::move(piece));
    if (decoded.ok())
        FindEach(image.bytes, name, 0, 0, found);
    return decoded;
}

FileResult Write(const SaveImage &image, Messenger &messenger, const std::string &path,
                 FileSystem &files, const std::optional<FileVersion> &expected)
{
    // An image that did not load whole is never written over a file.
    FileResult result = image.loaded ? Encode(image, files, path, expected) : FileResult::Failed(0);
    if (!result.ok())
        messenger.ShowMessage(SaveFailureText(result, path), "Save");
    return result;
}

} // namespace

SaveImage LoadedImage(std::vector<std::uint8_t> bytes, std::string path)
{
    return SaveImage{.path = std::move(path),
                     .bytes = std::move(bytes),
                     .container = {},
                     .loaded = true,
                     .on_disk = {}};
}

FileResult LoadImage(SaveImage &image, Messenger &messenger, const std::string &path)
{
    return LoadImage(image, messenger, path, DiskFileSystem());
}

FileResult LoadImage(SaveImage &image, Messenger &messenger, const std::string &path,
                     FileSystem &files)
{
    return LoadImage(image, messenger, path, files, FileLock());
}

FileResult LoadImage(SaveImage &image, Messenger &messenger, const std::string &path,
                     FileSystem &files, const FileLock &locked)
{
    // Loaded aside, so that a failure leaves the image that was open current.
    SaveImage fresh;
    fresh.path = path;
    errno = 0;
    // A lock that keeps no file (Windows') is read past, as no lock is.
    const bool through_lock = locked.File() != nullptr;
    std::FILE *file = through_lock ? locked.File() : files.OpenForUpdate(path);
    const std::optional<FileStamp> stamp =
        through_lock ? std::optional(locked.Stamp()) : std::nullopt;
    FileResult result = file ? Load(fresh, files, file, stamp) : FileResult::Failed(errno);
    if (file && !through_lock)
        (void)files.Close(file);
    if (result.ok()) {
        fresh.loaded = true;
        fresh.on_disk = result.version();
        image = std::move(fresh);
    } else {
        messenger.ShowMessage(Failure("Error Opening", path, result), "Load");
    }
    return result;
}

FileResult FindInFile(Messenger &messenger, const std::string &path, std::string_view name,
                      FileSystem &files, const std::function<void(std::size_t)> &found)
{
    errno = 0;
    std::FILE *file = files.OpenForUpdate(path);
    FileResult result = file ? FindOpened(files, file, name, found) : FileResult::Failed(errno);
    if (file)
        (void)files.Close(file);
    if (!result.ok())
        messenger.ShowMessage(Failure("Error Opening", path, result), "Load");
    return result;
}

FileResult WriteImage(const SaveImage &image, Messenger &messenger, const std::string &path)
{
    return WriteImage(image, messenger, path, DiskFileSystem());
}

FileResult WriteImage(const SaveImage &image, Messenger &messenger, const std::string &path,
                      FileSystem &files, const std::optional<FileStamp> &expected)
{
    return Write(image, messenger, path, files,
                 expected ? std::optional(FileVersion{.stamp = *expected, .content = std::nullopt})
                          : std::nullopt);
}

FileResult WriteImage(const SaveImage &image, Messenger &messenger, const std::string &path,
                      FileSystem &files, const std::optional<FileVersion> &expected)
{
    return Write(image, messenger, path, files, expected);
}

DiskCheck CheckOnDisk(FileSystem &files, const SaveImage &image, const std::string &path)
{
    const std::optional<FileStamp> stamp = files.StampAt(path);
    if (!stamp)
        return {};
    DiskCheck check{.now = FileVersion{*stamp, ContentOf(files, path, stamp->size)}};
    if (!image.on_disk)
        return check;
    // A file that can no longer be read back counts as changed: the question
    // lets the user decide.
    const std::optional<std::uint64_t> known = image.on_disk->content;
    check.changed = *stamp != image.on_disk->stamp || (known && check.now->content != known);
    return check;
}

std::string SaveFailureText(const FileResult &result, const std::string &path)
{
    if (result.changed())
        return Quoted(path) + " changed on disk while it was being saved; nothing was written";
    return Failure("Error Saving", path, result);
}

std::string InUseText(const std::string &path)
{
    return Quoted(path) + " is in use by another program; nothing was written";
}

std::string ChangedOnDiskQuestion(const std::string &path)
{
    return Quoted(path) + " has changed on disk since it was opened. Overwrite it?";
}

} // namespace tavrel
