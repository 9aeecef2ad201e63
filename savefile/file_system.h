#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>

// The file-system steps of loading and saving an image, one call each, so that
// tests can make any single step fail. RealFileSystem is the one used by the
// program.
class FileSystem
{
public:
    virtual ~FileSystem() = default;

    // Opens an existing file for reading and writing ("r+b"); null on failure.
    virtual std::FILE *OpenForUpdate(const std::string &path) = 0;
    virtual std::optional<std::int64_t> Length(std::FILE *file) = 0;
    // Reads exactly into.size() bytes from the start of the file.
    virtual bool Read(std::FILE *file, std::span<std::uint8_t> into) = 0;

    // The file that a path finally names once symbolic links are followed;
    // none for a link loop.
    virtual std::optional<std::string> ResolveLinks(const std::string &path) = 0;
    // False when an existing file may not be written by this user.
    virtual bool CanReplace(const std::string &path) = 0;
    // Creates a new, empty file beside target and names it in temp_path.
    virtual std::FILE *CreateTemp(const std::string &target, std::string &temp_path) = 0;
    virtual bool Write(std::FILE *file, std::span<const std::uint8_t> data) = 0;
    // Flushes the file's data through to the disk.
    virtual bool Sync(std::FILE *file) = 0;
    // Always releases the file, even when it reports failure.
    virtual bool Close(std::FILE *file) = 0;
    // Gives to the permission bits of from, when that file exists.
    virtual bool CopyPermissions(const std::string &from, const std::string &to) = 0;
    // Replaces to by from in one step.
    virtual bool Rename(const std::string &from, const std::string &to) = 0;
    virtual void Remove(const std::string &path) = 0;
};
