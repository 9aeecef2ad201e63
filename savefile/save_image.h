#pragma once

#include "formats/container.h"
#include "io/file_result.h"
#include "io/file_stamp.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrel {

class FileLock;
class FileSystem;
class Messenger;

// The whole snap save as one owned byte buffer: the file's bytes, decoded from
// its container (container.h). Other parts change bytes in place; saving
// encodes the buffer the way the file came and writes it back whole.
struct SaveImage
{
    // All of it is replaced only by a successful load: after a failed one the
    // file that was open stays current, with its unsaved edits.
    std::optional<std::string> path;
    std::vector<std::uint8_t> bytes;
    Container container; // how the loaded file became bytes
    // True once bytes hold a file that loaded whole; bytes that did not are
    // neither searched nor written over a file.
    bool loaded = false;
    // The file at path as it was loaded or last saved, to tell whether
    // something else has written it since; none when that is unknown.
    std::optional<FileVersion> on_disk;
};

// An image that holds bytes read elsewhere, as a successful load leaves it;
// the bytes are taken as they are, of no known container.
SaveImage LoadedImage(std::vector<std::uint8_t> bytes, std::string path = {});

// The file that opening path edits: path itself, or, for a folder holding a
// file named State (OpenEmu's X.oesavestate, whose State is a Genesis Plus
// GX state beside its Info.plist and ScreenShot), that State file. The rest
// of the folder is never read or written.
std::string FileToOpen(FileSystem &files, const std::string &path);

// Reads the whole file at path into image and decodes it. The file must exist
// and be writable. On failure (a damaged container, or a file too large for
// the memory there is, among them) the user is told "Error Opening '<path>'"
// and the image stays as it was.
FileResult LoadImage(SaveImage &image, Messenger &messenger, const std::string &path);
FileResult LoadImage(SaveImage &image, Messenger &messenger, const std::string &path,
                     FileSystem &files);
// As above, reading the file through `locked` when that holds it: the very
// file locked, without looking path up again.
FileResult LoadImage(SaveImage &image, Messenger &messenger, const std::string &path,
                     FileSystem &files, const FileLock &locked);

// Calls `found` with each place of name in the image of the file at path, in
// order, as FindName finds them one after another from 0, each search
// starting two bytes past the place before. A file that is its own image
// (IsOwnImage) is read a piece at a time and never held whole; any other is
// decoded whole, as LoadImage does. Fails as LoadImage does, and tells the
// user the same; places found before a failure have been given.
FileResult FindInFile(Messenger &messenger, const std::string &path, std::string_view name,
                      FileSystem &files, const std::function<void(std::size_t)> &found);

// Replaces the file at path by the image, encoded the way its file came, in
// one step: either the whole new content is in place, or the old file is
// untouched and the user is told why (SaveFailureText). With `expected`, the
// file must still be that version when the new one takes its place. On
// success the result gives the version written, with the hash of its bytes,
// for the caller to keep as the image's on_disk when path is the image's own
// file.
FileResult WriteImage(const SaveImage &image, Messenger &messenger, const std::string &path);
FileResult WriteImage(const SaveImage &image, Messenger &messenger, const std::string &path,
                      FileSystem &files, const std::optional<FileStamp> &expected = std::nullopt);
// As above, where the file must also still hold the bytes of `expected` when
// that keeps their hash: a rewrite that kept the stamp is then seen as well.
FileResult WriteImage(const SaveImage &image, Messenger &messenger, const std::string &path,
                      FileSystem &files, const std::optional<FileVersion> &expected);

// What the file at a path is now, against the version an image remembers.
struct DiskCheck
{
    // The file as it is now, with the hash of its bytes when they could all
    // be read; none when no file is there.
    std::optional<FileVersion> now;
    bool changed = false;
};

// Whether the file at path is still the version the image loaded or last
// saved: the same stamp and the same bytes. A file that is gone has not
// changed (saving writes it anew), nor has one the image knows nothing of.
// The version it gives is the one a save after a question about the change
// must still find, so that a save made while the question is open is kept.
DiskCheck CheckOnDisk(FileSystem &files, const SaveImage &image, const std::string &path);

// '<path>': how every message names a file.
std::string Quoted(const std::string &path);

// "Error Saving '<path>'", or what happened when the file had changed.
std::string SaveFailureText(const FileResult &result, const std::string &path);
// When another program holds the file's lock: another Tavrel process, or any
// program that takes the same system lock.
std::string InUseText(const std::string &path);
// Asked before a save overwrites a file changed since it was opened.
std::string ChangedOnDiskQuestion(const std::string &path);

} // namespace tavrel
