#pragma once

#include "io/file_stamp.h"

#include <cstring>
#include <optional>
#include <string>
#include <utility>

namespace tavrel {

// Whether a file operation worked and, when it did not, why: the reason the
// system gave (an errno value; 0 when none is known), that the file had
// changed on disk, or what was wrong with the file's content. A load or write
// that worked gives the version of the file it read or left, when the system
// could tell.
class [[nodiscard]] FileResult
{
public:
    static FileResult Ok(std::optional<FileVersion> version = std::nullopt)
    {
        FileResult result(true, 0);
        result.version_ = version;
        return result;
    }
    static FileResult Failed(int error) { return FileResult(false, error); }
    // The file was no longer the one that was read: something else wrote,
    // replaced or removed it, so it was left as it was.
    static FileResult Changed()
    {
        FileResult result(false, 0);
        result.changed_ = true;
        return result;
    }
    // The file could be read or written, but its content could not be used.
    static FileResult Refused(std::string problem)
    {
        FileResult result(false, 0);
        result.problem_ = std::move(problem);
        return result;
    }

    bool ok() const { return ok_; }
    bool changed() const { return changed_; }
    int error() const { return error_; }
    const std::optional<FileVersion> &version() const { return version_; }
    // One line for the user; empty on success or when nothing is known.
    std::string Reason() const
    {
        if (changed_)
            return "changed on disk";
        if (!problem_.empty() || error_ == 0)
            return problem_;
        return std::strerror(error_);
    }

private:
    FileResult(bool ok, int error)
        : ok_(ok)
        , error_(error)
    {
    }

    bool ok_;
    int error_;
    bool changed_ = false;
    std::string problem_;
    std::optional<FileVersion> version_;
};

} // namespace tavrel
