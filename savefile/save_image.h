#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class FileSystem;
class Messenger;

// The whole snap save as one owned byte buffer. Other parts change bytes in
// place; saving writes the buffer back whole.
struct SaveImage
{
    std::optional<std::string> path; // replaced at the start of every load
    std::vector<std::uint8_t> bytes; // replaced only by a successful load
    std::int64_t size = 0; // bytes that count; 0 from the start of a load until it succeeds
    // True while bytes and size hold a file that loaded whole. A failed load
    // clears it, so that its empty size can never be written over a file.
    bool loaded = false;
};

// Reads the whole file at path into image. The file must exist and be writable.
// On failure the user is told "Error Opening '<path>'" and bytes stay as they were.
bool LoadImage(SaveImage &image, Messenger &messenger, const std::string &path);
bool LoadImage(SaveImage &image, Messenger &messenger, const std::string &path, FileSystem &files);

// Replaces the file at path by the image in one step: either the whole new
// content is in place, or the old file is untouched and the user is told
// "Error Saving '<path>'".
void WriteImage(const SaveImage &image, Messenger &messenger, const std::string &path);
void WriteImage(const SaveImage &image, Messenger &messenger, const std::string &path,
                FileSystem &files);
