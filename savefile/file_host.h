#pragma once

#include "core/game_mode.h"

#include <optional>
#include <string>

namespace tavrel {

enum class FileDialogKind { Open, Save };

// What the platform's file dialog is shown with.
struct FileDialogRequest
{
    FileDialogKind kind = FileDialogKind::Open;
    std::string title;              // "Open File" or "Save File"
    std::string filter_description; // "Sega Genesis snap save"
    std::string filter_pattern;     // "*.*" or "*." + extension
    std::string default_extension;  // appended to a name typed without one
    std::string directory;          // where the dialog starts; empty: the current folder
    std::string file_name;          // the starting text of the file-name box
};

// What the user confirmed in the file dialog.
struct FileDialogResult
{
    std::string path;      // the full path
    std::string file_name; // the path's last component
};

// Everything outside the engine that the file commands use; the window
// implements it.
class FileHost
{
public:
    virtual ~FileHost() = default;

    // The platform's dialog; none when cancelled or when it failed.
    virtual std::optional<FileDialogResult> ShowFileDialog(const FileDialogRequest &request) = 0;
    virtual void PromoteRecent(const std::string &path) = 0;
    virtual void RemoveRecent(const std::string &path) = 0;
    virtual void EnableSaveCommands() = 0;
    // Changes to the game an opened file belongs to (GameForOpen), as SWITCH
    // does, before its roster is located.
    virtual void UseGame(GameMode game) = 0;
    virtual void UpdateTitle() = 0;
    virtual bool AutoSearch() const = 0;
    // The text of the search name edit.
    virtual std::string TypedName() const = 0;
};

} // namespace tavrel
