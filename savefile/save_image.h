#pragma once

#include "savefile/container.h"
#include "savefile/file_result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class FileSystem;
class Messenger;

// The whole snap save as one owned byte buffer: the file's bytes, decoded from
// its container (container.h). Other parts change bytes in place; saving
// encodes the buffer the way the file came and writes it back whole.
struct SaveImage
{
    std::optional<std::string> path; // replaced at the start of every load
    std::vector<std::uint8_t> bytes; // replaced only by a successful load
    Container container;             // how the loaded file became bytes
    // True while bytes hold a file that loaded whole. A failed load clears it:
    // the previous bytes stay for the panels, but are neither searched nor
    // written over a file.
    bool loaded = false;
};

// An image that holds bytes read elsewhere, as a successful load leaves it;
// the bytes are taken as they are, of no known container.
SaveImage LoadedImage(std::vector<std::uint8_t> bytes, std::string path = {});

// Reads the whole file at path into image and decodes it. The file must exist
// and be writable. On failure (a damaged container among them) the user is
// told "Error Opening '<path>'" and bytes stay as they were.
FileResult LoadImage(SaveImage &image, Messenger &messenger, const std::string &path);
FileResult LoadImage(SaveImage &image, Messenger &messenger, const std::string &path,
                     FileSystem &files);

// Replaces the file at path by the image, encoded the way its file came, in
// one step: either the whole new content is in place, or the old file is
// untouched and the user is told "Error Saving '<path>'".
FileResult WriteImage(const SaveImage &image, Messenger &messenger, const std::string &path);
FileResult WriteImage(const SaveImage &image, Messenger &messenger, const std::string &path,
                      FileSystem &files);
