#pragma once

#include "savefile/file_system.h"

#include <cstdio>

// Flushes the stream and the system's buffers through to the disk; false when
// that or any earlier write failed.
bool FlushToDisk(std::FILE *file);

// The file-system steps on the real disk: stdio for the data, std::filesystem
// for names, the platform's call for flushing to the disk.
class RealFileSystem : public FileSystem
{
public:
    std::FILE *OpenForUpdate(const std::string &path) override;
    std::optional<std::int64_t> Length(std::FILE *file) override;
    bool Read(std::FILE *file, std::span<std::uint8_t> into) override;

    std::optional<std::string> ResolveLinks(const std::string &path) override;
    bool CanReplace(const std::string &path) override;
    std::FILE *CreateTemp(const std::string &target, std::string &temp_path) override;
    bool Write(std::FILE *file, std::span<const std::uint8_t> data) override;
    bool Sync(std::FILE *file) override;
    bool Close(std::FILE *file) override;
    bool CopyPermissions(const std::string &from, const std::string &to) override;
    bool Rename(const std::string &from, const std::string &to) override;
    void Remove(const std::string &path) override;

protected:
    // Opens path in this stdio mode, unbuffered, when it names a plain file;
    // otherwise null, with errno saying why (EISDIR for a folder).
    static std::FILE *OpenPlainFile(const std::string &path, const char *mode);
};

// The real file system, for callers that are not handed another.
FileSystem &DiskFileSystem();
