/*
 * Gives each test a uniquely named folder under the system's temporary folder and removes it, with
 * everything in it, when the object is destroyed. Its helpers read and write whole files in binary
 * mode and list the folder's entries, so tests can check both contents and leftovers. Copying is
 * deleted, so only one object owns and removes the folder.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace tavrel {

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes.
class TempDir
{
public:
    TempDir()
    {
        std::random_device random;
        // create_directory returns false when the name already exists, so a clash simply draws
        // another random number.
        do {
            path_ = std::filesystem::temp_directory_path() /
                    ("tavrel-test-" + std::to_string(random()));
        } while (!std::filesystem::create_directory(path_));
    }
    ~TempDir()
    {
        // Errors are dropped so the destructor never throws.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::filesystem::path &Path() const { return path_; }
    std::string File(std::string_view name) const { return (path_ / name).string(); }

    void Write(std::string_view name, const std::vector<std::uint8_t> &bytes) const
    {
        // Binary mode keeps bytes such as \r\n unchanged; an existing file is truncated.
        std::ofstream(path_ / name, std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    // Takes a full path, not a name inside this folder.
    static void WriteAt(const std::string &path, const std::vector<std::uint8_t> &bytes)
    {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    void WriteText(std::string_view name, std::string_view text) const
    {
        std::ofstream(path_ / name, std::ios::binary)
            .write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    std::vector<std::uint8_t> Read(std::string_view name) const
    {
        std::ifstream in(path_ / name, std::ios::binary);
        // A file that cannot be opened reads as empty.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::string ReadText(std::string_view name) const
    {
        std::ifstream in(path_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The names of the folder's entries, to show that nothing was left behind.
    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(path_))
            names.insert(entry.path().filename().string());
        return names;
    }

private:
    std::filesystem::path path_;
};

} // namespace tavrel
