#pragma once

#include <cstring>
#include <string>

// Whether a file operation worked and, when it did not, the reason the system
// gave (an errno value; 0 when none is known).
class [[nodiscard]] FileResult
{
public:
    static FileResult Ok() { return FileResult(true, 0); }
    static FileResult Failed(int error) { return FileResult(false, error); }

    bool ok() const { return ok_; }
    int error() const { return error_; }
    // The system's text for the error; empty on success or when unknown.
    std::string Reason() const
    {
        return ok_ || error_ == 0 ? std::string() : std::strerror(error_);
    }

private:
    FileResult(bool ok, int error)
        : ok_(ok)
        , error_(error)
    {
    }

    bool ok_;
    int error_;
};
