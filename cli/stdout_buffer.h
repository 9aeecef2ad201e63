#pragma once

#include <array>
#include <streambuf>

namespace tavrel {

// Standard output through a buffer of our own that keeps the reason of the
// first write that failed, so that a full disk or a closed pipe behind the
// output can be told with it. Installed into std::cout for the program's run.
class StdoutBuffer : public std::streambuf
{
public:
    StdoutBuffer();

    // The errno of the first failed write; 0 while every write took place.
    int Error() const { return error_; }

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    // Writes out what is held; false once any write failed.
    bool Drain();

    std::array<char, 1 << 16> buffer_;
    int error_ = 0;
};

} // namespace tavrel
