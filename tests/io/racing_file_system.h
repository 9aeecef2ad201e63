#pragma once

#include "io/real_file_system.h"

#include "tests/common/file_times.h"

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <span>
#include <string>
#include <vector>

namespace tavrel {

// The real file system, and another program that saves the file at `path`
// once as emulators do (open it with O_TRUNC, write, close) in the moment
// between a replace's last check and its rename.
class RacingFileSystem : public RealFileSystem
{
#ifdef _WIN32
    static constexpr int kWriteFlags = O_WRONLY | O_TRUNC | O_BINARY;
#else
    static constexpr int kWriteFlags = O_WRONLY | O_TRUNC | O_CLOEXEC;
#endif

public:
    struct Race
    {
        std::vector<std::uint8_t> bytes;
        // The write leaves the modification time as it was, as on a clock
        // coarser than the moment it took.
        bool keeps_time = false;
        // Only the first half is written when the rename takes place; the
        // rest comes when the old file is next looked at.
        bool pauses_at_half = false;
        // The replace that would put the bytes back cannot make its file.
        bool refuses_put_back = false;
    };

    RacingFileSystem(std::string path, Race race)
        : path_(std::move(path))
        , race_(std::move(race))
    {
    }

    ~RacingFileSystem() override
    {
        Finish();
    }

    bool Raced() const
    {
        return raced_;
    }

    std::optional<FileStamp> Stamp(std::FILE *file) override
    {
        const std::optional<FileStamp> stamp = RealFileSystem::Stamp(file);
        Finish();
        return stamp;
    }

    std::FILE *CreateTemp(const ReplaceTarget &target, std::string &temp_path) override
    {
        if (raced_ && race_.refuses_put_back && target.path == path_) {
            errno = EIO;
            return nullptr;
        }
        return RealFileSystem::CreateTemp(target, temp_path);
    }

protected:
    FileResult Move(const std::string &from, const std::string &to) override
    {
        if (!raced_ && to == path_)
            Start();
        return RealFileSystem::Move(from, to);
    }

private:
    void Start()
    {
        raced_ = true;
        const auto write = [&] {
            writing_ = open(path_.c_str(), kWriteFlags);
            const std::span<const std::uint8_t> all(race_.bytes);
            Put(race_.pauses_at_half ? all.first(all.size() / 2) : all);
        };
        if (race_.keeps_time)
            KeepingModifiedTime(path_, write);
        else
            write();
        if (!race_.pauses_at_half)
            Finish();
    }

    void Finish()
    {
        if (writing_ < 0)
            return;
        if (race_.pauses_at_half)
            Put(std::span<const std::uint8_t>(race_.bytes).subspan(race_.bytes.size() / 2));
        (void)close(writing_);
        writing_ = -1;
    }

    void Put(std::span<const std::uint8_t> bytes) const
    {
        if (!bytes.empty())
            (void)!write(writing_, bytes.data(), bytes.size());
    }

    std::string path_;
    Race race_;
    bool raced_ = false;
    int writing_ = -1;
};

} // namespace tavrel
