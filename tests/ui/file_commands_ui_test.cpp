#include "resources/control_ids.h"
#include "tests/ui/editor_fixture.h"
#include "tools/demo_state.h"

#include <QComboBox>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrel {

namespace {

using namespace Qt::StringLiterals;

constexpr GameMode kSf = GameMode::ShiningForce;
constexpr GameMode kSf2 = GameMode::ShiningForce2;

class FileCommandsUiTest : public EditorFixture
{
protected:
    std::size_t RecordOffset(int record, std::size_t offset)
    {
        return demo::kShiningForce2Roster + std::size_t(record) * 56 + offset;
    }

    // The bytes of a file that a real emulator wrote.
    static QByteArray EmulatorFile(const QString &file)
    {
        QFile real(QStringLiteral(TAVREL_EMULATOR_FILES "/") + file);
        EXPECT_TRUE(real.open(QIODevice::ReadOnly));
        return real.readAll();
    }

    std::string WriteBytes(const std::string &name, const QByteArray &bytes)
    {
        return WriteSave(name, {bytes.begin(), bytes.end()});
    }

    const RecordingPrompter::Call &LastCall()
    {
        EXPECT_FALSE(prompter.calls.empty());
        return prompter.calls.back();
    }
};

// A dump of no known kind with an extension of no offset: the party is found
// by a search.
TEST_F(FileCommandsUiTest, SavedFileDiffersOnlyInTheEditedBytes)
{
    const std::string path = WriteDump("demo.gme", kSf2);
    const std::vector<std::uint8_t> original = ReadFile(path);
    Start({path});
    ASSERT_FALSE(state.session.roster.Located());
    Click(ids::kSearch); // BOWIE, the default name
    ASSERT_EQ(state.session.roster.base, demo::kShiningForce2Roster);
    Click(ids::kSyncValues);
    Type(ids::kHpMax, u"99"_s);   // hp_max 24 -> 99, hp_now with it
    Pick(ids::kItemList + 2, 10); // a third item: Protect milk
    Click(ids::kEquipped + 2);    // equipped
    Trigger(ids::kHealAll);       // every hp_now and mp_now
    Trigger(ids::kSave);

    std::vector<std::uint8_t> expected = original;
    expected[RecordOffset(0, 13)] = 99;
    expected[RecordOffset(0, 37)] = 0x80 | 10;
    for (int i = 0; i < kRosterCount; ++i) {
        expected[RecordOffset(i, 14)] = expected[RecordOffset(i, 12)];
        expected[RecordOffset(i, 15)] = expected[RecordOffset(i, 13)];
        expected[RecordOffset(i, 17)] = expected[RecordOffset(i, 16)];
    }
    EXPECT_EQ(ReadFile(path), expected);
    EXPECT_NE(expected, original);
    EXPECT_EQ(Text(ids::kHpNow), u"99"_s);
}

// The player went back to the emulator and saved there after opening the
// file: Save asks before it overwrites that newer state, and No keeps it.
TEST_F(FileCommandsUiTest, SaveAsksBeforeOverwritingAFileChangedOnDisk)
{
    Start();
    const std::string path = WriteDemo("slot.gs0", kSf2);
    Open(path);
    Type(ids::kHpMax, u"99"_s);
    std::vector<std::uint8_t> newer = ReadFile(path);
    newer[RecordOffset(0, 15)] = 7;
    WriteSave("slot.gs0", newer);

    Trigger(ids::kSave);
    EXPECT_EQ(LastCall().kind, RecordingPrompter::Kind::YesNo);
    EXPECT_EQ(LastCall().text, u"'%1' has changed on disk since it was opened. Overwrite it?"_s.arg(
                                   QString::fromStdString(path)));
    EXPECT_EQ(LastCall().caption, u"Save"_s);
    EXPECT_EQ(ReadFile(path), newer);

    prompter.yes_no_answers.push_back(true);
    Trigger(ids::kSave);
    EXPECT_EQ(LastCall().kind, RecordingPrompter::Kind::YesNo);
    EXPECT_EQ(ReadFile(path), state.session.image.bytes);
    const std::size_t calls = prompter.calls.size();
    Trigger(ids::kSave);
    EXPECT_EQ(prompter.calls.size(), calls) << "a file the editor saved itself is not newer";
}

// The file that was open stays current, with its edits, and Save writes it.
TEST_F(FileCommandsUiTest, SaveAfterAFailedOpenWritesTheFileThatWasOpen)
{
    Start();
    const std::string opened = WriteDemo("slot.gs0", kSf2);
    Open(opened);
    Type(ids::kLevel, u"33"_s);
    const std::string missing = PathOf("missing.gs0");
    Open(missing);
    EXPECT_EQ(LastCall().text, u"Error Opening '%1'"_s.arg(QString::fromStdString(missing)));
    EXPECT_EQ(LastCall().caption, u"Load"_s);
    EXPECT_EQ(window().windowTitle(), u"Tavrel - slot.gs0 - Shining Force II"_s);
    EXPECT_EQ(Text(ids::kLevel), u"33"_s);
    const std::size_t calls = prompter.calls.size();
    Trigger(ids::kSave);
    EXPECT_EQ(prompter.calls.size(), calls) << "no message";
    EXPECT_EQ(ReadFile(opened), state.session.image.bytes);
    EXPECT_NE(ReadFile(opened), demo::MakeState(kSf2));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(missing)));
}

// A roster that is no party of the game is written only after Yes.
TEST_F(FileCommandsUiTest, SaveAsksBeforeWritingARosterThatIsNoParty)
{
    std::vector<std::uint8_t> bytes = demo::MakeState(kSf2);
    PutByte(bytes, kSf2, 0, 0, 0x01); // the hero's name is no text
    const std::string path = WriteSave("slot.gs0", bytes);
    Start();
    Open(path);
    ASSERT_EQ(state.session.roster.base, demo::kShiningForce2Roster);
    Type(ids::kLevel, u"33"_s);
    Trigger(ids::kSave);
    EXPECT_EQ(LastCall().kind, RecordingPrompter::Kind::YesNo);
    EXPECT_EQ(LastCall().text,
              u"'%1': the roster at 10C78 is not a Shining Force II party (record 0's name is not "
              u"text padded with zeros). Save anyway?"_s.arg(QString::fromStdString(path)));
    EXPECT_EQ(LastCall().caption, u"Save"_s);
    EXPECT_EQ(ReadFile(path), bytes);

    prompter.yes_no_answers.push_back(true);
    Trigger(ids::kSave);
    EXPECT_EQ(ReadFile(path), state.session.image.bytes);
    EXPECT_NE(ReadFile(path), bytes);
}

// An offset one record late, entered by hand, puts the second member where the
// hero belongs. Every record of a real Shining Force party still looks real,
// the 31st following the 30, and only the hero's class tells.
TEST_F(FileCommandsUiTest, SaveAsksBeforeWritingARosterOneRecordLate)
{
    const QByteArray bytes = EmulatorFile(u"blastem-sf1.gs0"_s);
    const std::string path = WriteBytes("slot.gs0", bytes);
    Start();
    state.offsets.push_front({.pattern = "gs0", .roster_offset = 0xC10A + 40, .game = 1});
    Open(path);
    ASSERT_EQ(state.session.roster.base, 0xC10Au + 40);
    Type(ids::kLevel, u"33"_s);
    Trigger(ids::kSave);
    EXPECT_EQ(LastCall().kind, RecordingPrompter::Kind::YesNo);
    EXPECT_EQ(LastCall().text,
              u"'%1': the roster at C132 is not a Shining Force party (record 0's class is not the "
              u"hero's (SDMN or HERO)). Save anyway?"_s.arg(QString::fromStdString(path)));
    EXPECT_EQ(ReadFile(path), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

TEST_F(FileCommandsUiTest, OpenAsksWithTheOpenFilter)
{
    Start();
    Trigger(ids::kOpen); // cancelled
    const FileChooserRequest &request = LastCall().request;
    EXPECT_FALSE(request.save);
    EXPECT_EQ(request.title, u"Open File"_s);
    EXPECT_EQ(request.filter_description, u"Sega Genesis snap save"_s);
    EXPECT_EQ(request.filter_pattern, u"*.*"_s);
    EXPECT_EQ(request.initial_file_name, u"*.*"_s);
    EXPECT_FALSE(state.session.image.path);
    EXPECT_EQ(window().windowTitle(), u"Tavrel -  - Shining Force II"_s);
}

TEST_F(FileCommandsUiTest, SaveAsWritesACopyAndKeepsTheOpenedFile)
{
    QDir(dir.path()).mkdir(u"saves"_s);
    const std::string opened = WriteDemo("saves/game.gs0", kSf2);
    const std::string copy = PathOf("copy.gs0");
    Start();
    Open(opened);
    Type(ids::kLevel, u"33"_s);
    prompter.file_answers.push_back(
        FileChooserResult{.path = QString::fromStdString(copy), .file_name = u"copy.gs0"_s});
    Trigger(ids::kSaveAs);
    const FileChooserRequest &request = LastCall().request;
    EXPECT_TRUE(request.save);
    EXPECT_EQ(request.title, u"Save File"_s);
    EXPECT_EQ(request.filter_pattern, u"*.gs0"_s);
    EXPECT_EQ(request.default_extension, u"gs0"_s);
    EXPECT_EQ(request.initial_directory, QString::fromStdString(PathOf("saves/")));
    EXPECT_EQ(request.initial_file_name, u"game.gs0"_s);

    EXPECT_EQ(ReadFile(copy), state.session.image.bytes);
    EXPECT_EQ(ReadFile(opened), demo::MakeState(kSf2));
    EXPECT_EQ(state.session.image.path, opened);
    EXPECT_EQ(window().windowTitle(), u"Tavrel - game.gs0 - Shining Force II"_s);
    EXPECT_EQ(state.settings.recent.slots[0], copy);
    Trigger(ids::kSave);
    EXPECT_EQ(ReadFile(opened), state.session.image.bytes);
}

// What a newcomer sees first: the demo, a Gens-style state whose extension the
// offset table does not know, shows its party at once.
TEST_F(FileCommandsUiTest, AStateOfAKnownFormatShowsItsPartyWithoutASearch)
{
    Start({WriteDemo("demo.gme", kSf2)});
    EXPECT_EQ(state.session.roster.base, demo::kShiningForce2Roster);
    EXPECT_EQ(Text(ids::kName), u"BOWIE"_s);
}

// A state holding the other game's party switches the editor to that game
// as SWITCH does: the title, the lists and the controls follow it.
TEST_F(FileCommandsUiTest, AStateOpensInTheGameWhosePartyItHolds)
{
    struct Case
    {
        const char *file;
        GameMode game;
        QString title, hero;
        int items;
    };
    const Case cases[] = {
        {"first.gs0", kSf, u"Tavrel - first.gs0 - Shining Force"_s, u"Max"_s, 64},
        {"second.gs0", kSf2, u"Tavrel - second.gs0 - Shining Force II"_s, u"BOWIE"_s, 128},
    };
    Start();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        Open(WriteDemo(c.file, c.game));
        EXPECT_EQ(state.session.game, c.game);
        EXPECT_EQ(window().windowTitle(), c.title);
        EXPECT_EQ(Text(ids::kName), c.hero);
        EXPECT_EQ(Combo(ids::kItemList + 3)->count(), c.items);
        EXPECT_EQ(Enabled(ids::kAttMod), c.game == kSf2);
    }
}

// A battery save names its game: the editor switches to it, shows the party
// of the first slot the game would load, and Continue reaches the next.
TEST_F(FileCommandsUiTest, ABatterySaveOpensInItsGameAndContinueReachesTheNextSlot)
{
    const std::string path = WriteBytes("game.srm", EmulatorFile(u"blastem-sf1.sram"_s));
    Start();
    Open(path);
    EXPECT_EQ(state.session.game, GameMode::ShiningForce);
    EXPECT_EQ(window().windowTitle(), u"Tavrel - game.srm (slot 1) - Shining Force"_s);
    EXPECT_EQ(Text(ids::kName), u"Max"_s);
    EXPECT_EQ(Text(ids::kLevel), u"5"_s);
    EXPECT_EQ(Text(ids::kGold), u"860"_s);
    Type(ids::kSearchName, u"Max"_s);
    Click(ids::kContinue);
    EXPECT_EQ(Text(ids::kLevel), u"12"_s) << "slot 3; slot 2 is not in use";
    EXPECT_EQ(Text(ids::kGold), u"4321"_s);
    EXPECT_EQ(window().windowTitle(), u"Tavrel - game.srm (slot 3) - Shining Force"_s);
    // The typed name plays no part: Continue goes from slot to slot.
    Open(path);
    Type(ids::kSearchName, u"Nobody"_s);
    Click(ids::kContinue);
    EXPECT_EQ(Text(ids::kLevel), u"12"_s);
}

// A battery save's slots are in its own game's layout: SWITCH keeps that game
// and says why, so an edit is written where that game reads it.
TEST_F(FileCommandsUiTest, SwitchKeepsTheGameOfAnOpenBatterySave)
{
    const std::string path = WriteBytes("game.srm", EmulatorFile(u"blastem-sf2.sram"_s));
    Start();
    Open(path);
    Trigger(ids::kSwitch);
    EXPECT_EQ(state.session.game, kSf2);
    EXPECT_EQ(window().windowTitle(), u"Tavrel - game.srm (slot 1) - Shining Force II"_s);
    EXPECT_TRUE(Enabled(ids::kAttMod));
    EXPECT_EQ(LastCall().caption, u"Switch"_s);
    EXPECT_EQ(LastCall().text, "'"_L1 + QString::fromStdString(path) +
                                   "' is a Shining Force II battery save; it is edited as "
                                   "Shining Force II only"_L1);
    Type(ids::kHpMax, u"99"_s);
    Trigger(ids::kSave);
    Open(path);
    EXPECT_EQ(Text(ids::kHpMax), u"99"_s) << "slot 1 is still one the game loads";
}

// A battery save the game would wipe at power-on is shown but never saved.
TEST_F(FileCommandsUiTest, ABatterySaveTheGameWouldWipeIsRefusedWithItsReason)
{
    QByteArray bytes = EmulatorFile(u"mednafen-sf2.sav"_s);
    bytes[0x2011] = char(bytes[0x2011] ^ 0x20); // the check text's first letter
    const std::string path = WriteBytes("game.sav", bytes);
    Start();
    Open(path);
    ASSERT_TRUE(state.session.roster.Located());
    ASSERT_FALSE(prompter.calls.empty()) << "told as it opens";
    EXPECT_EQ(LastCall().caption, u"Load"_s);
    EXPECT_TRUE(LastCall().text.contains(u"has a damaged check text"_s))
        << LastCall().text.toStdString();
    Type(ids::kLevel, u"9"_s);
    Trigger(ids::kSave);
    ASSERT_FALSE(prompter.calls.empty());
    EXPECT_EQ(LastCall().caption, u"Save"_s);
    EXPECT_TRUE(LastCall().text.startsWith(u"Error Saving '"_s)) << LastCall().text.toStdString();
    EXPECT_TRUE(LastCall().text.contains(u"Shining Force II"_s)) << LastCall().text.toStdString();
    EXPECT_EQ(ReadFile(path), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

// A battery save whose slots hold no saved game says so as it opens.
TEST_F(FileCommandsUiTest, ABatterySaveWithNoSavedGameSaysSoAsItOpens)
{
    QByteArray bytes = EmulatorFile(u"blastem-sf2.sram"_s);
    bytes[0x101A] = 0; // no slot's flag set
    Start();
    Open(WriteBytes("empty.srm", bytes));
    EXPECT_FALSE(state.session.roster.Located());
    ASSERT_FALSE(prompter.calls.empty());
    EXPECT_EQ(LastCall().caption, u"Load"_s);
    EXPECT_EQ(LastCall().text,
              u"No slot of this Shining Force II battery save holds a saved game."_s);
}

TEST_F(FileCommandsUiTest, OpenWithoutLocationLeavesNothingEditable)
{
    Start();
    Open(WriteDemo("slot.gs0", kSf2));
    ASSERT_TRUE(state.session.roster.Located());
    Open(WriteDump("party.dat", kSf2));
    EXPECT_FALSE(state.session.roster.Located());
    const std::vector<std::uint8_t> before = state.session.image.bytes;
    Type(ids::kHpMax, u"5"_s);
    Pick(ids::kItemList, 3);
    Pick(ids::kCharacterList, 2);
    EXPECT_EQ(state.session.image.bytes, before);
}

} // namespace

} // namespace tavrel
