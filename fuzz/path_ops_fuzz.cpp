// The path operations and the editor's argument reader over any bytes: paths
// come from dialogs, the recent list, drops and the command line.
#include "fuzz/fuzz_check.h"
#include "io/path_ops.h"
#include "savefile/offset_table.h"
#include "settings/command_line.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using namespace tavrel;

namespace {

// Both slash kinds count as separators.
bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// Lower-cases ASCII A-Z only; every other byte, non-ASCII ones included, passes unchanged, which
// is the rule EndsWithText is held to.
char Fold(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

void CheckExtension(const std::string &path)
{
    const std::optional<std::string> extension = FileExtension(path);
    if (!extension) {
        // A dot at position 0, as in ".profile", does not start an extension, so the dot search
        // begins at 1.
        FuzzCheck(path.find('.', 1) == std::string::npos, "no extension only without a dot");
        return;
    }
    FuzzCheck(extension->size() < path.size(), "extension shorter than the path");
    // Where the dot must stand if the extension is the path's tail: for "a.bin", 5 - 3 - 1 = 1.
    const std::size_t dot = path.size() - extension->size() - 1;
    FuzzCheck(dot >= 1 && path[dot] == '.', "extension follows a dot past position 0");
    FuzzCheck(path.compare(dot + 1, std::string::npos, *extension) == 0, "extension is the tail");
    FuzzCheck(extension->find('.') == std::string::npos, "the last dot is taken");
}

void CheckBaseName(const std::string &path)
{
    const std::string base = BaseName(path);
    // An empty path counts here too, since all_of over nothing is true, so its base name must be
    // empty as well.
    const bool only_separators = std::all_of(path.begin(), path.end(), IsSeparator);
    if (only_separators) {
        FuzzCheck(base == path, "a path of separators is its own base name");
        return;
    }
    FuzzCheck(!base.empty() && std::none_of(base.begin(), base.end(), IsSeparator),
              "base name is one non-empty piece");
    FuzzCheck(path.find(base) != std::string::npos, "base name is part of the path");
}

void CheckTail(const std::string &text, const std::string &tail)
{
    // Only a three-character tail can match, against the text's last three characters with both
    // sides folded; for "SAVE.Srm" and tail "sRM" all three fold equal, while a tail of 2 or 4
    // characters never matches.
    bool expected = tail.size() == 3 && text.size() >= 3;
    for (std::size_t i = 0; expected && i < 3; ++i)
        expected = Fold(text[text.size() - 3 + i]) == Fold(tail[i]);
    FuzzCheck(EndsWithText(text, tail) == expected, "EndsWithText folds ASCII letters only");
}

// The path as an argument of the editor, and made absolute against a folder.
void CheckCommandLine(const std::string &path, const std::string &folder)
{
    // The path is given twice after --open; only the first copy is checked, and it must be taken
    // whole even when empty or starting with dashes.
    const std::vector<std::string> arguments{"--open", path, path};
    const EditorArguments read = ReadEditorArguments(arguments);
    FuzzCheck(!read.files.empty() && read.files.front() == path, "--open takes the next whole");
    const std::string absolute = AbsolutePath(path, folder);
    // An empty path or one starting with '/' must come back as it is; since this target passes "/"
    // + tail, the folder is never empty here.
    if (path.empty() || path.front() == '/' || folder.empty()) {
        FuzzCheck(absolute == path, "only a relative path against a folder changes");
    } else {
        FuzzCheck(absolute.starts_with(folder), "a relative path goes after the folder");
        // The result holds at most the folder, one separator and the path: for folder "/ab" and
        // path "x", at most 5 characters.
        FuzzCheck(absolute.size() <= folder.size() + path.size() + 1, "nothing is added");
    }
    const std::string directory = DirectoryOfPath(path);
    FuzzCheck(path.compare(0, directory.size(), directory) == 0,
              "directory is a prefix of the path");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    // Up to five characters become the tail for EndsWithText, the pattern for PatternMatches and
    // the folder name; every remaining byte is the path.
    const std::string tail = input.ConsumeRandomLengthString(5);
    const std::string path = input.ConsumeRemainingBytesAsString();
    CheckExtension(path);
    CheckBaseName(path);
    CheckTail(path, tail);
    CheckCommandLine(path, "/" + tail);

    const std::string extension = FileExtension(path).value_or("");
    // A missing extension is tried as the empty string, so an empty pattern is matched against it
    // too.
    const bool matches = PatternMatches(extension, tail);
    FuzzCheck(!matches || extension.size() == tail.size(), "a match has the pattern's length");
    return 0;
}
