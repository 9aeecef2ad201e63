#pragma once

#include <cstring>
#include <string>
#include <utility>

// Whether a file operation worked and, when it did not, why: the reason the
// system gave (an errno value; 0 when none is known), or what was wrong with
// the file's content.
class [[nodiscard]] FileResult
{
public:
    static FileResult Ok() { return FileResult(true, 0, {}); }
    static FileResult Failed(int error) { return FileResult(false, error, {}); }
    // The file could be read or written, but its content could not be used.
    static FileResult Refused(std::string problem)
    {
        return FileResult(false, 0, std::move(problem));
    }

    bool ok() const { return ok_; }
    int error() const { return error_; }
    // One line for the user; empty on success or when nothing is known.
    std::string Reason() const
    {
        if (!problem_.empty() || error_ == 0)
            return problem_;
        return std::strerror(error_);
    }

private:
    FileResult(bool ok, int error, std::string problem)
        : ok_(ok)
        , error_(error)
        , problem_(std::move(problem))
    {
    }

    bool ok_;
    int error_;
    std::string problem_;
};
