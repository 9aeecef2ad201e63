#pragma once

#include "io/real_file_system.h"
#include "savefile/file_commands.h"
#include "savefile/offset_table.h"
#include "savefile/roster.h"
#include "savefile/save_image.h"
#include "savefile/session.h"
#include "tests/common/temp_dir.h"
#include "tests/savefile/capture_messenger.h"
#include "tests/savefile/fake_file_host.h"
#include "tests/savefile/recording_view.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

// The editor state the File commands work on, with a scripted host and a
// temporary folder; the host and the view log every call in order.
class FileCommandsFixture : public ::testing::Test
{
protected:
    FileCommandsFixture()
    {
        RegisterBuiltInOffsets(offsets);
        host.session_game = &game;
    }

    FileCommandContext Context()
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
        FileCommandContext context = Context();
        OpenSnapSave(context, std::move(path));
    }
    void Save()
    {
        FileCommandContext context = Context();
        SaveSnapSave(context);
    }
    void SaveAs()
    {
        FileCommandContext context = Context();
        SaveSnapSaveAs(context);
    }

    TempDir dir;
    Session session;
    SaveImage &image = session.image;
    Roster &roster = session.roster;
    GameMode &game = session.game;
    OffsetTable offsets;
    std::string default_name = "BOWIE";
    FileDialogMemory dialogs;
    std::vector<std::string> log;
    FakeFileHost host{log};
    CaptureMessenger messenger;
    RecordingView view{log};
    FileSystem *files = &DiskFileSystem();
};
