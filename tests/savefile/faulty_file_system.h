/*
 * Wraps the real file system so that the one step chosen at construction reports failure, while
 * every other step passes straight through to the base class. Each override asks Fails whether its
 * own Step is the chosen one. With Step::None no override matches, so the object behaves exactly
 * like the base. The chosen step is fixed for the object's life, so a test that breaks a different
 * step builds a new object.
 */
#pragma once

#include "savefile/real_file_system.h"

#include <string>

// The real file system with one chosen step made to fail. A failing Write
// writes half of its data first, a failing Close still closes, so that the
// failures look like real ones.
class FaultyFileSystem : public RealFileSystem
{
public:
    enum class Step {
        None,
        OpenForUpdate,
        Length,
        Read,
        ResolveLinks,
        CanReplace,
        CreateTemp,
        Write,
        Sync,
        Close,
        CopyPermissions,
        Rename,
    };

    explicit FaultyFileSystem(Step failing)
        : failing_(failing)
    {
    }

    std::FILE *OpenForUpdate(const std::string &path) override
    {
        return Fails(Step::OpenForUpdate) ? nullptr : RealFileSystem::OpenForUpdate(path);
    }
    std::optional<std::int64_t> Length(std::FILE *file) override
    {
        return Fails(Step::Length) ? std::nullopt : RealFileSystem::Length(file);
    }
    bool Read(std::FILE *file, std::span<std::uint8_t> into) override
    {
        if (Fails(Step::Read)) {
            // Half of an odd-sized span rounds down. A 5-byte read moves 2 bytes before the
            // failure is reported.
            RealFileSystem::Read(file, into.first(into.size() / 2));
            return false;
        }
        return RealFileSystem::Read(file, into);
    }
    std::optional<std::string> ResolveLinks(const std::string &path) override
    {
        return Fails(Step::ResolveLinks) ? std::nullopt : RealFileSystem::ResolveLinks(path);
    }
    bool CanReplace(const std::string &path) override
    {
        // When this step is the failing one, the && short-circuits and the base CanReplace is
        // never asked.
        return !Fails(Step::CanReplace) && RealFileSystem::CanReplace(path);
    }
    std::FILE *CreateTemp(const std::string &target, std::string &temp_path) override
    {
        return Fails(Step::CreateTemp) ? nullptr : RealFileSystem::CreateTemp(target, temp_path);
    }
    bool Write(std::FILE *file, std::span<const std::uint8_t> data) override
    {
        if (Fails(Step::Write)) {
            // As with Read, only the first half goes out. A 7-byte write puts 3 bytes into the
            // file and then returns false.
            RealFileSystem::Write(file, data.first(data.size() / 2));
            return false;
        }
        return RealFileSystem::Write(file, data);
    }
    bool Sync(std::FILE *file) override { return !Fails(Step::Sync) && RealFileSystem::Sync(file); }
    bool Close(std::FILE *file) override
    {
        const bool closed = RealFileSystem::Close(file);
        // The base Close has already run, so the handle is released either way. The result is
        // false when the step is forced to fail or when the real close failed.
        return !Fails(Step::Close) && closed;
    }
    bool CopyPermissions(const std::string &from, const std::string &to) override
    {
        return !Fails(Step::CopyPermissions) && RealFileSystem::CopyPermissions(from, to);
    }
    bool Rename(const std::string &from, const std::string &to) override
    {
        return !Fails(Step::Rename) && RealFileSystem::Rename(from, to);
    }

private:
    bool Fails(Step step) const { return step == failing_; }

    Step failing_;
};
