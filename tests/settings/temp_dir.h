/*
 * Makes a uniquely named directory under the system temporary folder and removes it with all its
 * contents when the object is destroyed. Tests write and read files there byte for byte through
 * Write and Read, and get full paths through File.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

// A fresh directory under the system's temporary folder, removed with its
// contents when the object goes.
class TempDir
{
public:
    TempDir()
    {
        std::random_device random;
        // create_directory returns false when the name is already taken, so new random names are
        // tried until one is created.
        do {
            path_ = std::filesystem::temp_directory_path() /
                    ("tavrel-settings-" + std::to_string(random()));
        } while (!std::filesystem::create_directory(path_));
    }
    ~TempDir()
    {
        std::error_code ignored;
        // The error_code overload keeps the destructor from throwing if removal fails.
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would remove the same directory while the original still uses it.
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::filesystem::path &Path() const { return path_; }
    std::string File(std::string_view name) const { return (path_ / name).string(); }

    void Write(std::string_view name, std::string_view bytes) const
    {
        // Binary mode keeps CR LF and lone CR bytes exactly as given.
        std::ofstream(path_ / name, std::ios::binary).write(bytes.data(), bytes.size());
    }
    std::string Read(std::string_view name) const
    {
        // A missing file leaves the stream failed, and the iterators then yield an empty string.
        std::ifstream in(path_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::filesystem::path path_;
};
