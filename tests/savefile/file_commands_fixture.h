#pragma once

#include "io/real_file_system.h"
#include "savefile/file_commands.h"
#include "tests/common/temp_dir.h"
#include "tests/savefile/capture_messenger.h"
#include "tests/savefile/fake_file_host.h"
#include "tests/savefile/session_fixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tavrel {

// The editor state the File commands work on, with a scripted host and a
// temporary folder; the host and the view log every call in order.
class FileCommandsFixture : public ::testing::Test, protected SessionFixture
{
protected:
    FileCommandsFixture()
    {
        RegisterBuiltInOffsets(offsets);
        host.session_game = &game;
    }

    FileCommandContext Files()
    {
        return {.session = session,
                .offsets = offsets,
                .default_name = default_name,
                .dialogs = dialogs,
                .host = host,
                .messenger = messenger,
                .view = view,
                .files = *files};
    }
    void Open(std::optional<std::string> path)
    {
        FileCommandContext context = Files();
        OpenSnapSave(context, std::move(path));
    }
    void Save()
    {
        FileCommandContext context = Files();
        SaveSnapSave(context);
    }
    void SaveAs()
    {
        FileCommandContext context = Files();
        SaveSnapSaveAs(context);
    }

    TempDir dir;
    FileDialogMemory dialogs;
    FakeFileHost host{log};
    CaptureMessenger messenger;
    FileSystem *files = &DiskFileSystem();
};

} // namespace tavrel
