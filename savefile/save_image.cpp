#include "savefile/save_image.h"

#include "savefile/file_system.h"
#include "savefile/messenger.h"
#include "savefile/real_file_system.h"
#include "savefile/replace_file.h"

#include <cerrno>

namespace {

// "Error Saving '<path>'", and what was wrong with the content when that is
// why: the system's own reasons are left to the caller.
std::string Failure(std::string_view what, const std::string &path, const FileResult &result)
{
    std::string text = std::string(what) + " '" + path + "'";
    if (result.error() == 0 && !result.Reason().empty())
        text += ": " + result.Reason();
    return text;
}

// Reads the whole file at path into bytes.
FileResult ReadWhole(FileSystem &files, const std::string &path, std::vector<std::uint8_t> &bytes)
{
    errno = 0;
    std::FILE *file = files.OpenForUpdate(path);
    if (!file)
        return FileResult::Failed(errno);
    const std::optional<std::int64_t> length = files.Length(file);
    FileResult result = FileResult::Failed(errno);
    if (length && static_cast<std::uint64_t>(*length) <= std::vector<std::uint8_t>().max_size()) {
        std::vector<std::uint8_t> read(static_cast<std::size_t>(*length));
        if (files.Read(file, read)) {
            bytes = std::move(read);
            result = FileResult::Ok();
        } else {
            result = FileResult::Failed(errno);
        }
    }
    files.Close(file);
    return result;
}

// Decodes the file's bytes into the image; a damaged container changes nothing.
FileResult Decode(SaveImage &image, std::vector<std::uint8_t> file)
{
    DecodeResult decoded = DecodeFile(std::move(file));
    if (!decoded.file)
        return FileResult::Refused(std::move(decoded.problem));
    image.bytes = std::move(decoded.file->image);
    image.container = std::move(decoded.file->container);
    return FileResult::Ok();
}

// The image encoded the way its file came, replacing the file at path.
FileResult Encode(const SaveImage &image, FileSystem &files, const std::string &path)
{
    const EncodeResult encoded = EncodeFile(image.container, image.bytes);
    if (!encoded.file)
        return FileResult::Refused(encoded.problem);
    return ReplaceFile(files, path, encoded.file->Bytes());
}

} // namespace

SaveImage LoadedImage(std::vector<std::uint8_t> bytes, std::string path)
{
    return SaveImage{
        .path = std::move(path), .bytes = std::move(bytes), .container = {}, .loaded = true};
}

FileResult LoadImage(SaveImage &image, Messenger &messenger, const std::string &path)
{
    return LoadImage(image, messenger, path, DiskFileSystem());
}

FileResult LoadImage(SaveImage &image, Messenger &messenger, const std::string &path,
                     FileSystem &files)
{
    image.path = path;
    image.loaded = false;
    std::vector<std::uint8_t> file;
    FileResult result = ReadWhole(files, path, file);
    if (result.ok())
        result = Decode(image, std::move(file));
    if (result.ok())
        image.loaded = true;
    else
        messenger.ShowMessage(Failure("Error Opening", path, result), "Load");
    return result;
}

FileResult WriteImage(const SaveImage &image, Messenger &messenger, const std::string &path)
{
    return WriteImage(image, messenger, path, DiskFileSystem());
}

FileResult WriteImage(const SaveImage &image, Messenger &messenger, const std::string &path,
                      FileSystem &files)
{
    // An image that did not load whole is never written over a file.
    FileResult result = image.loaded ? Encode(image, files, path) : FileResult::Failed(0);
    if (!result.ok())
        messenger.ShowMessage(Failure("Error Saving", path, result), "Save");
    return result;
}
