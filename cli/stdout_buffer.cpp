/*
 * Holds output in a 64 KiB put area and hands it to write() on descriptor 1 when it fills or on
 * sync, retrying after short writes and EINTR.
 */
#include "cli/stdout_buffer.h"

#include <unistd.h>

#include <cerrno>

namespace tavrel {

StdoutBuffer::StdoutBuffer()
{
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

StdoutBuffer::int_type StdoutBuffer::overflow(int_type c)
{
    if (!Drain())
        return traits_type::eof();
    // The character that overflowed goes into the buffer Drain just emptied; an eof argument only
    // flushes.
    if (!traits_type::eq_int_type(c, traits_type::eof()))
        sputc(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
}

int StdoutBuffer::sync()
{
    return Drain() ? 0 : -1;
}

// What cannot be written is dropped: the run fails anyway.
bool StdoutBuffer::Drain()
{
    for (const char *next = pbase(); next < pptr() && error_ == 0;) {
        const ssize_t wrote = write(STDOUT_FILENO, next, static_cast<std::size_t>(pptr() - next));
        if (wrote > 0)
            next += wrote;
        else if (wrote < 0 && errno != EINTR)
            error_ = errno;
    }
    // The put area is reset even after a failure, so unwritten bytes are dropped, and later Drain
    // calls skip writing once error_ is set.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return error_ == 0;
}

} // namespace tavrel
