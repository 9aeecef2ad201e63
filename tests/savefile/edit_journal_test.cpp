// The edit journal: each user action one step, taken back and done again byte
// for byte, typing into one field merged, and whether the image still matches
// the file.
#include "savefile/edit_journal.h"

#include "core/affect_all.h"
#include "savefile/roster.h"
#include "tests/savefile/session_fixture.h"
#include "tests/support/test_images.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace tavrel {

namespace {

constexpr std::size_t kLevel = 11; // in a Shining Force II record
constexpr int kLevelEdit = 1;      // merge keys of two fields
constexpr int kExpEdit = 2;

class EditJournalTest : public ::testing::Test, public SessionFixture
{
protected:
    EditJournalTest()
    {
        image = LoadedImage(Sf2Image());
        Locate("BOWIE", true);
        loaded = image.bytes;
    }

    std::uint8_t &Byte(int record, std::size_t offset)
    {
        return image.bytes[*roster.base + std::size_t(record) * 56 + offset];
    }

    // One action: sets a byte of a record, as a control's write-back does.
    void Step(int record, std::size_t offset, std::uint8_t value, int merge_key = 0,
              std::string label = "Level")
    {
        journal.Begin(session);
        Byte(record, offset) = value;
        journal.Commit(session, std::move(label), record, merge_key);
    }

    EditJournal &journal = session.journal;
    std::vector<std::uint8_t> loaded;
};

TEST_F(EditJournalTest, UndoPutsBackTheStepsBytesAndRedoDoesItAgain)
{
    Step(0, kLevel, 9);
    journal.Begin(session);
    ApplyRepair(Repair::All, game, *RosterSpan(image, roster, game));
    WriteGold(image, roster, 777);
    journal.Commit(session, "All of the above", 0);
    const std::vector<std::uint8_t> edited = image.bytes;
    EXPECT_EQ(journal.UndoLabel(), "All of the above");

    const EditStep *undone = journal.Undo(image.bytes);
    ASSERT_NE(undone, nullptr);
    EXPECT_EQ(undone->label, "All of the above");
    EXPECT_EQ(journal.UndoLabel(), "Level");
    EXPECT_EQ(journal.RedoLabel(), "All of the above");
    EXPECT_EQ(journal.Undo(image.bytes)->record, 0);
    EXPECT_EQ(image.bytes, loaded);
    EXPECT_FALSE(journal.CanUndo());
    EXPECT_EQ(journal.Undo(image.bytes), nullptr);

    journal.Redo(image.bytes);
    journal.Redo(image.bytes);
    EXPECT_EQ(image.bytes, edited);
    EXPECT_FALSE(journal.CanRedo());
    EXPECT_EQ(journal.RedoLabel(), "");
}

// An action that changes nothing, or an inner one that its own display raised,
// adds no step of its own.
TEST_F(EditJournalTest, ActionsThatChangeNothingAndInnerOnesAddNoStep)
{
    Step(0, kLevel, Byte(0, kLevel));
    EXPECT_FALSE(journal.CanUndo());
    journal.Begin(session);
    Byte(1, kLevel) = 20;
    Step(1, kLevel + 1, 30, 0, "inner");
    journal.Commit(session, "outer", 1);
    EXPECT_EQ(journal.UndoLabel(), "outer");
    journal.Undo(image.bytes);
    EXPECT_EQ(image.bytes, loaded);
    EXPECT_FALSE(journal.CanUndo());
}

TEST_F(EditJournalTest, TypingIntoOneFieldIsOneStepUntilSomethingElseComesBetween)
{
    struct Case
    {
        std::string what;
        std::function<void(EditJournal &)> between; // after typing "3", before "33"
        std::size_t steps;
    };
    const std::vector<Case> cases{
        {"nothing", [](EditJournal &) {}, 1},
        {"the focus leaving", [](EditJournal &j) { j.EndMerge(); }, 2},
        {"another field", [this](EditJournal &) { Step(0, 48, 7, kExpEdit); }, 3},
        {"an undo and redo",
         [this](EditJournal &j) {
             j.Undo(image.bytes);
             j.Redo(image.bytes);
         },
         2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        image.bytes = loaded;
        journal = EditJournal();
        Step(0, kLevel, 3, kLevelEdit);
        c.between(journal);
        Step(0, kLevel, 33, kLevelEdit);
        std::size_t steps = 0;
        while (journal.Undo(image.bytes))
            ++steps;
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(image.bytes, loaded);
    }
}

// Typed back to what it was, the field's step is gone.
TEST_F(EditJournalTest, TypingAFieldBackToItsValueLeavesNoStep)
{
    const std::uint8_t level = Byte(0, kLevel);
    Step(0, kLevel, 3, kLevelEdit);
    Step(0, kLevel, level, kLevelEdit);
    EXPECT_FALSE(journal.CanUndo());
    EXPECT_FALSE(journal.HasUnsavedEdits());
}

TEST_F(EditJournalTest, UnsavedEditsFollowTheStepThatWasSaved)
{
    EXPECT_FALSE(journal.HasUnsavedEdits());
    Step(0, kLevel, 3, kLevelEdit);
    EXPECT_TRUE(journal.HasUnsavedEdits());
    journal.MarkSaved();
    EXPECT_FALSE(journal.HasUnsavedEdits());

    // Typing on after a save starts a step of its own: undoing it gives back
    // what was saved.
    Step(0, kLevel, 34, kLevelEdit);
    journal.Undo(image.bytes);
    EXPECT_FALSE(journal.HasUnsavedEdits());
    EXPECT_EQ(Byte(0, kLevel), 3);
    journal.Undo(image.bytes);
    EXPECT_TRUE(journal.HasUnsavedEdits()) << "undone past the save";
    journal.Redo(image.bytes);
    EXPECT_FALSE(journal.HasUnsavedEdits());

    // A new step made after undoing past the save drops the way back to it.
    journal.Undo(image.bytes);
    Step(1, kLevel, 40);
    EXPECT_FALSE(journal.CanRedo());
    journal.Undo(image.bytes);
    EXPECT_TRUE(journal.HasUnsavedEdits());
}

// A new file, or a Begin whose image was replaced before its Commit, leaves
// nothing to compare: no step comes of it.
TEST_F(EditJournalTest, AReplacedImageMakesNoStep)
{
    journal.Begin(session);
    image = LoadedImage(Sf2Image(kGensImageSize + 100));
    journal.Commit(session, "Level", 0);
    EXPECT_FALSE(journal.CanUndo());

    journal.Begin(session);
    Byte(0, kLevel) = 50;
    journal = EditJournal(); // a file opened meanwhile starts a new history
    journal.Commit(session, "Level", 0);
    EXPECT_FALSE(journal.CanUndo());
}

// A backup loaded over the image: of the same length one step, of another a
// new history whose image differs from the file.
TEST_F(EditJournalTest, ABackupLoadedOverTheImage)
{
    std::vector<std::uint8_t> copy = loaded;
    copy[5] = 0x55;
    Step(0, kLevel, 9);
    journal.Record("Restore backup", ChangedBytes(image.bytes, copy));
    image.bytes = copy;
    EXPECT_EQ(journal.UndoLabel(), "Restore backup");
    journal.Undo(image.bytes);
    journal.Undo(image.bytes);
    EXPECT_EQ(image.bytes, loaded);

    journal.ReplacedImage();
    EXPECT_FALSE(journal.CanUndo());
    EXPECT_FALSE(journal.CanRedo());
    EXPECT_TRUE(journal.HasUnsavedEdits());
}

// Many random edits, some merged, undone all the way: the image as loaded.
TEST_F(EditJournalTest, UndoingEveryStepGivesBackTheImageAsLoaded)
{
    std::mt19937 random(5);
    for (int i = 0; i < 500; ++i) {
        const int record = int(random() % 30);
        const std::size_t offset = random() % 56;
        Step(record, offset, std::uint8_t(random()), int(random() % 3));
        if (random() % 4 == 0)
            journal.EndMerge();
        if (random() % 5 == 0)
            journal.Undo(image.bytes);
    }
    const std::vector<std::uint8_t> edited = image.bytes;
    while (journal.Undo(image.bytes)) {
    }
    EXPECT_EQ(image.bytes, loaded);
    while (journal.Redo(image.bytes)) {
    }
    EXPECT_EQ(image.bytes, edited);
}

} // namespace

} // namespace tavrel
