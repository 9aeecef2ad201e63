#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace tavrel {

// What reading or writing a format gives: the value, or one line saying why
// there is none, such as "rzip chunk 3: bad zlib stream (incorrect data
// check)". Shaped like std::expected<T, std::string>, with Problem in the
// place of std::unexpected, so either can stand for the other.

struct Problem
{
    std::string text;
};

template <typename T> class Parsed
{
public:
    Parsed(T value)
        : state_(std::in_place_index<0>, std::move(value))
    {
    }
    Parsed(Problem problem)
        : state_(std::in_place_index<1>, std::move(problem))
    {
    }

    bool has_value() const { return state_.index() == 0; }
    explicit operator bool() const { return has_value(); }

    T &value() & { return std::get<0>(state_); }
    const T &value() const & { return std::get<0>(state_); }
    T &&value() && { return std::get<0>(std::move(state_)); }
    T &operator*() & { return value(); }
    const T &operator*() const & { return value(); }
    T &&operator*() && { return std::move(*this).value(); }
    T *operator->() { return &value(); }
    const T *operator->() const { return &value(); }

    const std::string &error() const { return std::get<1>(state_).text; }

    friend bool operator==(const Parsed &parsed, const T &value)
    {
        return parsed.has_value() && parsed.value() == value;
    }

private:
    std::variant<T, Problem> state_;
};

// Success with nothing to give, or the problem.
template <> class Parsed<void>
{
public:
    Parsed() = default;
    Parsed(Problem problem)
        : problem_(std::move(problem))
    {
    }

    bool has_value() const { return !problem_; }
    explicit operator bool() const { return has_value(); }

    const std::string &error() const { return problem_.value().text; }

private:
    std::optional<Problem> problem_;
};

} // namespace tavrel
