#include "savefile/save_image.h"

#include "savefile/file_system.h"
#include "savefile/messenger.h"
#include "savefile/real_file_system.h"

#include <span>

namespace {

FileSystem &DiskFiles()
{
    static RealFileSystem files;
    return files;
}

std::string Quoted(std::string_view what, const std::string &path)
{
    return std::string(what) + " '" + path + "'";
}

// The new bytes of the file at path, or none when any step fails.
std::optional<std::vector<std::uint8_t>> ReadWhole(FileSystem &files, const std::string &path)
{
    std::FILE *file = files.OpenForUpdate(path);
    if (!file)
        return std::nullopt;
    std::optional<std::vector<std::uint8_t>> bytes;
    const std::optional<std::int64_t> length = files.Length(file);
    if (length && static_cast<std::uint64_t>(*length) <= std::vector<std::uint8_t>().max_size()) {
        bytes.emplace(static_cast<std::size_t>(*length));
        if (!files.Read(file, *bytes))
            bytes.reset();
    }
    files.Close(file);
    return bytes;
}

// Writes data to a new file beside target and renames it over target; on any
// failure the temporary file is removed and target is untouched.
bool ReplaceFile(FileSystem &files, const std::string &path, std::span<const std::uint8_t> data)
{
    const std::optional<std::string> target = files.ResolveLinks(path);
    if (!target || !files.CanReplace(*target))
        return false;
    std::string temp;
    std::FILE *file = files.CreateTemp(*target, temp);
    if (!file)
        return false;
    bool ok = files.Write(file, data) && files.Sync(file);
    ok = files.Close(file) && ok;
    ok = ok && files.CopyPermissions(*target, temp) && files.Rename(temp, *target);
    if (!ok)
        files.Remove(temp);
    return ok;
}

} // namespace

bool LoadImage(SaveImage &image, Messenger &messenger, const std::string &path)
{
    return LoadImage(image, messenger, path, DiskFiles());
}

bool LoadImage(SaveImage &image, Messenger &messenger, const std::string &path, FileSystem &files)
{
    image.path = path;
    image.size = 0;
    image.loaded = false;
    std::optional<std::vector<std::uint8_t>> bytes = ReadWhole(files, path);
    if (!bytes) {
        messenger.ShowMessage(Quoted("Error Opening", path), "Load");
        return false;
    }
    image.bytes = std::move(*bytes);
    image.size = static_cast<std::int64_t>(image.bytes.size());
    image.loaded = true;
    return true;
}

void WriteImage(const SaveImage &image, Messenger &messenger, const std::string &path)
{
    WriteImage(image, messenger, path, DiskFiles());
}

void WriteImage(const SaveImage &image, Messenger &messenger, const std::string &path,
                FileSystem &files)
{
    // A loaded image's size is its buffer's length.
    if (!image.loaded || !ReplaceFile(files, path, image.bytes))
        messenger.ShowMessage(Quoted("Error Saving", path), "Save");
}
