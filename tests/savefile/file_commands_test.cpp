/*
 * Drives the Open, Save and Save As commands through the fixture's scripted host and captured
 * messages. Each test checks the exact order of host and view calls the command logs, what ends up
 * on disk in the temporary folder, and how the session's image path, roster and game change. The
 * host's answer queue stands in for the file dialog: an empty queue cancels it, and Pick builds
 * the answer for a name inside the folder. ChooseFile is also tested on its own, with a fresh host
 * and a remembered folder and name. Tests that compare the log clear it after setup, so only the
 * command under test is compared.
 */
#include "savefile/file_commands.h"

#include "savefile/roster.h"
#include "savefile/save_image.h"
#include "tests/savefile/file_commands_fixture.h"
#include "tests/support/test_images.h"
#include "tools/demo_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace tavrel {

namespace {

using Log = std::vector<std::string>;

class FileCommandsTest : public FileCommandsFixture
{
protected:
    // The dialog's answer when the user picks `name` in the temporary folder.
    FileDialogResult Pick(const std::string &name) const { return {dir.File(name), name}; }
};

// A gs0 file holding the Sf2 image gets its roster at kSf2RosterBase with no search. The view is
// filled between promoting the recent entry and enabling the save commands, the title comes last,
// and no message is shown.
TEST_F(FileCommandsTest, OpeningAKnownKindLocatesTheRosterAtOnce)
{
    dir.Write("slot.gs0", Sf2Image());
    const std::string path = dir.File("slot.gs0");
    Open(path);
    EXPECT_EQ(log, (Log{"PromoteRecent " + path, "ShowCharacter", "FillCharacterList 0",
                        "ShowCaravan 0", "EnableSaveCommands", "UpdateTitle"}));
    EXPECT_EQ(image.path, path);
    EXPECT_EQ(roster.base, kSf2RosterBase);
    EXPECT_TRUE(messenger.shown.empty());
}

TEST_F(FileCommandsTest, OpeningAnUnknownKindWithoutAutosearchClearsTheRoster)
{
    dir.Write("slot.gs0", Sf2Image());
    dir.Write("slot.bin", Unmarked(Sf2Image()));
    Open(dir.File("slot.gs0"));
    ASSERT_TRUE(roster.Located());
    // The first open exists only to leave a located roster behind, so the second open can be seen
    // clearing it. The log is emptied between the two.
    log.clear();

    // With autosearch off, an unmarked image produces no view calls, and the roster loses both its
    // base and its gold.
    Open(dir.File("slot.bin"));
    EXPECT_EQ(log,
              (Log{"PromoteRecent " + dir.File("slot.bin"), "EnableSaveCommands", "UpdateTitle"}));
    EXPECT_FALSE(roster.Located());
    EXPECT_EQ(roster.gold, std::nullopt);
}

TEST_F(FileCommandsTest, AutosearchFindsTheTypedNameInAnUnknownKind)
{
    std::vector<std::uint8_t> bytes = Unmarked(Sf2Image());
    // The typed name is planted at 0x3000 of an unmarked image. The search therefore places the
    // roster there, and the found name becomes the default name.
    std::memcpy(bytes.data() + 0x3000, "SARAH", 5);
    dir.Write("slot.bin", bytes);
    host.auto_search = true;
    host.typed_name = "SARAH";
    Open(dir.File("slot.bin"));
    EXPECT_EQ(roster.base, 0x3000u);
    EXPECT_EQ(default_name, "SARAH");
    EXPECT_EQ(log.back(), "UpdateTitle");
    EXPECT_EQ(log[log.size() - 2], "EnableSaveCommands");
}

// A file that holds the other game's party where its format, or else that
// game's offset-table entry, places the roster opens in that game, as after
// SWITCH; a file that shows neither game's party keeps the game in use.
TEST_F(FileCommandsTest, AFileOpensInTheGameWhosePartyItHolds)
{
    constexpr GameMode kSf = GameMode::ShiningForce;
    constexpr GameMode kSf2 = GameMode::ShiningForce2;
    struct Case
    {
        std::string name;
        std::vector<std::uint8_t> bytes;
        GameMode before, after;
        std::size_t base;
    };
    // Each case lists the game in use before the open and the game expected after it. The two
    // blank-header cases show no party, so they keep the game in use and get that game's default
    // roster base.
    const Case cases[] = {
        {"sf1.gs0", demo::MakeState(kSf), kSf2, kSf, kSfRosterBase},
        {"sf2.gs0", demo::MakeState(kSf2), kSf, kSf2, kSf2RosterBase},
        {"sf2.gs1", demo::MakeState(kSf2), kSf2, kSf2, kSf2RosterBase},
        {"sf1-dump.gs0", demo::MakeDump(kSf), kSf2, kSf, kSfRosterBase},
        {"sf2-dump.gs0", demo::MakeDump(kSf2), kSf, kSf2, kSf2RosterBase},
        {"blank.gs0", GensHeader(demo::kStateSize), kSf2, kSf2, kSf2RosterBase},
        {"blank-dump.gs0", Unmarked(GensHeader(demo::kStateSize)), kSf, kSf, kSfRosterBase},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dir.Write(c.name, c.bytes);
        // The game is reset and the log cleared before each case, so no case depends on the one
        // before it.
        game = c.before;
        log.clear();
        Open(dir.File(c.name));
        EXPECT_EQ(game, c.after);
        // The second logged call shows whether the game switched. UseGame follows PromoteRecent
        // when it did, and ShowCharacter follows it when it did not.
        EXPECT_EQ(log.at(1), c.after == c.before ? "ShowCharacter"
                                                 : "UseGame " + std::string(GameName(c.after)));
        EXPECT_EQ(roster.base, c.base);
    }
}

TEST_F(FileCommandsTest, AFailedOpenLeavesTheRecentListAndKeepsTheFileThatWasOpen)
{
    dir.Write("slot.gs0", Sf2Image());
    Open(dir.File("slot.gs0"));
    log.clear();

    const std::string missing = dir.File("gone.gs0");
    Open(missing);
    // A path that cannot be opened is dropped from the recent list, and only the title is
    // rewritten. Nothing else from a successful open runs.
    EXPECT_EQ(log, (Log{"RemoveRecent " + missing, "UpdateTitle"}));
    EXPECT_EQ(messenger.shown,
              (std::vector<CaptureMessenger::Shown>{{"Error Opening '" + missing + "'", "Load"}}));
    EXPECT_EQ(image.path, dir.File("slot.gs0"));
    // The previous bytes stay, and so does the roster that points into them.
    EXPECT_EQ(roster.base, kSf2RosterBase);
    EXPECT_TRUE(RecordSpan(image, roster, game, 0));
}

TEST_F(FileCommandsTest, ACancelledOpenOnlyRewritesTheTitle)
{
    // Without a path the command asks the host. The empty answer queue cancels the dialog, and the
    // request is kept for the checks below.
    Open(std::nullopt);
    EXPECT_EQ(log, (Log{"ShowFileDialog", "UpdateTitle"}));
    ASSERT_EQ(host.requests.size(), 1u);
    const FileDialogRequest &request = host.requests[0];
    // Nothing is remembered yet and the open uses the wildcard extension. So the filter, default
    // extension and file name are all wildcards, and the folder is empty.
    EXPECT_EQ(request.kind, FileDialogKind::Open);
    EXPECT_EQ(request.title, "Open File");
    EXPECT_EQ(request.filter_description, "Sega Genesis snap save");
    EXPECT_EQ(request.filter_pattern, "*.*");
    EXPECT_EQ(request.default_extension, "*");
    EXPECT_EQ(request.file_name, "*.*");
    EXPECT_EQ(request.directory, "");
    EXPECT_EQ(image.path, std::nullopt);
    // Even a cancelled dialog leaves the wildcard name in memory.
    EXPECT_EQ(dialogs.file_name, "*.*");
}

TEST_F(FileCommandsTest, ANameTypedWithoutExtensionOpensThatFile)
{
    dir.Write("slot1", Sf2Image());
    // The answer 'slot1.*' names a file without an extension. The open loads 'slot1', and the
    // memory keeps that name and the folder with its trailing separator.
    host.answers.push_back(Pick("slot1.*"));
    Open(std::nullopt);
    EXPECT_EQ(image.path, dir.File("slot1"));
    EXPECT_TRUE(image.loaded);
    EXPECT_EQ(dialogs.file_name, "slot1");
    EXPECT_EQ(dialogs.directory, dir.File(""));
}

TEST_F(FileCommandsTest, SaveAsStartsFromTheOpenedFile)
{
    dir.Write("game.gs0", Sf2Image());
    host.answers.push_back(Pick("game.gs0"));
    Open(std::nullopt);
    // Save As offers the opened file's name and extension, in the folder it came from.
    SaveAs();
    ASSERT_EQ(host.requests.size(), 2u);
    const FileDialogRequest &request = host.requests[1];
    EXPECT_EQ(request.kind, FileDialogKind::Save);
    EXPECT_EQ(request.title, "Save File");
    EXPECT_EQ(request.filter_pattern, "*.gs0");
    EXPECT_EQ(request.default_extension, "gs0");
    EXPECT_EQ(request.file_name, "game.gs0");
    EXPECT_EQ(request.directory, dir.File(""));
}

TEST(ChooseFile, KeepsTheRememberedNameOnlyWhenItEndsInTheExtension)
{
    struct Case
    {
        std::string remembered, extension, expected;
    };
    // A remembered name that does not end in the extension is replaced by '*.' plus the extension.
    // So an empty extension gives '*.' and the wildcard gives '*.*'. 'game.GS0' is kept for 'gs0',
    // so case is ignored.
    const Case cases[] = {
        {"game.gs0", "gs0", "game.gs0"},
        {"game.GS0", "gs0", "game.GS0"},
        {"game.state", "state", "*.state"}, // 'ate' is not 'state'
        {"game.gs0", "*", "*.*"},
        {"slot", "", "*."},
        {"", "gs0", "*.gs0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.remembered + " / " + c.extension);
        Log log;
        FakeFileHost host(log);
        FileDialogMemory memory{.directory = "saves\\", .file_name = c.remembered};
        // No answer is queued, so each call cancels and returns nullopt.
        EXPECT_EQ(ChooseFile(memory, host, c.extension, "*." + c.extension, FileDialogKind::Save),
                  std::nullopt);
        EXPECT_EQ(host.requests.at(0).file_name, c.expected);
        // A cancelled dialog keeps the folder and the name step 2 gave.
        EXPECT_EQ(memory.file_name, c.expected);
        EXPECT_EQ(memory.directory, "saves\\");
    }
}

TEST(ChooseFile, RemembersTheFolderAndNameOfTheChoice)
{
    struct Case
    {
        FileDialogResult chosen;
        std::string path, directory, file_name;
    };
    // The folder is everything up to and including the last backslash or slash, and a name with
    // neither leaves it empty. A trailing '.*' is dropped from both path and name. A bare '*'
    // gives an empty path, folder and name.
    const Case cases[] = {
        {{"saves\\game\\game", "game"}, "saves\\game\\game", "saves\\game\\", "game"},
        {{"saves\\slot1.*", "slot1.*"}, "saves\\slot1", "saves\\", "slot1"},
        {{"/home/p/slot.gs0", "slot.gs0"}, "/home/p/slot.gs0", "/home/p/", "slot.gs0"},
        {{"slot.gs0", "slot.gs0"}, "slot.gs0", "", "slot.gs0"},
        {{"*", "*"}, "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chosen.path);
        Log log;
        FakeFileHost host(log);
        host.answers.push_back(c.chosen);
        FileDialogMemory memory;
        EXPECT_EQ(ChooseFile(memory, host, "*", "*.*", FileDialogKind::Open), c.path);
        EXPECT_EQ(memory.directory, c.directory);
        EXPECT_EQ(memory.file_name, c.file_name);
    }
}

TEST_F(FileCommandsTest, SaveWritesTheOpenedFile)
{
    dir.Write("slot.gs0", Sf2Image());
    Open(dir.File("slot.gs0"));
    // The gold edit makes the image differ from the file, so matching bytes after Save prove that
    // a write happened. Saving the opened file logs no host call at all.
    ASSERT_TRUE(WriteGold(image, roster, 999999));
    log.clear();
    Save();
    EXPECT_EQ(dir.Read("slot.gs0"), image.bytes);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(messenger.shown.empty());
}

TEST_F(FileCommandsTest, SaveAfterAFailedOpenWritesTheFileThatWasOpen)
{
    dir.Write("slot.gs0", Sf2Image());
    Open(dir.File("slot.gs0"));
    ASSERT_TRUE(WriteGold(image, roster, 5));
    // A folder with a save file's name is a second way for an open to fail, besides a path that
    // does not exist.
    std::filesystem::create_directory(dir.File("folder.gs0"));
    // After each failed open, Save must still write slot.gs0 without a message, because the failed
    // path never became current.
    for (const std::string &failed : {dir.File("gone.gs0"), dir.File("folder.gs0")}) {
        SCOPED_TRACE(failed);
        Open(failed);
        messenger.shown.clear();
        Save();
        EXPECT_TRUE(messenger.shown.empty());
        EXPECT_EQ(dir.Read("slot.gs0"), image.bytes);
    }
    // The edit really is in the image, no stray file was created, and the folder was not replaced
    // by a file.
    EXPECT_NE(image.bytes, Sf2Image());
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"slot.gs0", "folder.gs0"}));
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("folder.gs0")));
}

// Before either write: No writes nothing and leaves the recent list alone,
// Yes writes as without the question.
TEST_F(FileCommandsTest, SaveAndSaveAsAskBeforeWritingARosterThatIsNoParty)
{
    std::vector<std::uint8_t> bytes = Sf2Image();
    // One changed byte makes the hero's name fail the party check, while the roster stays at its
    // known base.
    bytes[kSf2RosterBase] = 0x01; // the hero's name is no text
    dir.Write("slot.gs0", bytes);
    Open(dir.File("slot.gs0"));
    ASSERT_EQ(roster.base, kSf2RosterBase);
    ASSERT_TRUE(WriteGold(image, roster, 5));
    // The question names the path about to be written, so Save and Save As each produce their own
    // text.
    const auto question = [](const std::string &path) {
        return CaptureMessenger::Shown{"'" + path +
                                           "': the roster at 10C78 is not a Shining Force II "
                                           "party (record 0's name is not text padded with "
                                           "zeros). Save anyway?",
                                       "Save"};
    };
    log.clear();
    // The messenger answers no by default. Save writes nothing, and Save As shows its dialog but
    // neither writes the copy nor promotes it.
    Save();
    host.answers.push_back(Pick("copy.gs0"));
    SaveAs();
    EXPECT_EQ(messenger.shown,
              (std::vector<CaptureMessenger::Shown>{question(dir.File("slot.gs0")),
                                                    question(dir.File("copy.gs0"))}));
    EXPECT_EQ(log, (Log{"ShowFileDialog"}));
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"slot.gs0"}));
    EXPECT_EQ(dir.Read("slot.gs0"), bytes);

    // Answering yes lets the same Save write the edited image over the file.
    messenger.answer_yes = true;
    Save();
    EXPECT_EQ(dir.Read("slot.gs0"), image.bytes);
    EXPECT_NE(image.bytes, bytes);
}

TEST_F(FileCommandsTest, SaveAsWritesTheChoiceButKeepsTheOpenedFileCurrent)
{
    const std::vector<std::uint8_t> bytes = Sf2Image();
    dir.Write("slot.gs0", bytes);
    Open(dir.File("slot.gs0"));
    ASSERT_TRUE(WriteGold(image, roster, 5));
    log.clear();

    // The copy gets the edited image and is promoted to the recent list. Meanwhile slot.gs0 stays
    // unchanged on disk and remains the current path.
    host.answers.push_back(Pick("copy.gs0"));
    SaveAs();
    EXPECT_EQ(log, (Log{"ShowFileDialog", "PromoteRecent " + dir.File("copy.gs0")}));
    EXPECT_EQ(dir.Read("copy.gs0"), image.bytes);
    EXPECT_EQ(dir.Read("slot.gs0"), bytes);
    EXPECT_EQ(image.path, dir.File("slot.gs0"));
    EXPECT_EQ(roster.base, kSf2RosterBase);

    // Save still targets the opened file, not the copy.
    Save();
    EXPECT_EQ(dir.Read("slot.gs0"), image.bytes);
}

TEST_F(FileCommandsTest, AFailedSaveAsStillPromotesTheChoice)
{
    dir.Write("slot.gs0", Sf2Image());
    Open(dir.File("slot.gs0"));
    log.clear();
    // The 'nowhere' folder is never created in the temporary folder, so the write fails. The
    // choice is promoted all the same, and one Save error names it.
    host.answers.push_back(Pick("nowhere/copy.gs0"));
    SaveAs();
    EXPECT_EQ(log, (Log{"ShowFileDialog", "PromoteRecent " + dir.File("nowhere/copy.gs0")}));
    EXPECT_EQ(messenger.shown,
              (std::vector<CaptureMessenger::Shown>{
                  {"Error Saving '" + dir.File("nowhere/copy.gs0") + "'", "Save"}}));
}

TEST_F(FileCommandsTest, ACancelledSaveAsDoesNothing)
{
    dir.Write("slot.gs0", Sf2Image());
    Open(dir.File("slot.gs0"));
    log.clear();
    // With no queued answer the dialog cancels. Only the dialog is logged, and no file is added.
    SaveAs();
    EXPECT_EQ(log, (Log{"ShowFileDialog"}));
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"slot.gs0"}));
}

} // namespace

} // namespace tavrel
