// Undo, Redo and Revert in the real window: every kind of step taken back and
// done again byte for byte, typing merged, Undo after Save, and Revert.
#include "resources/control_ids.h"
#include "tests/ui/editor_fixture.h"
#include "tools/demo_state.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tavrel {

namespace {

using namespace Qt::StringLiterals;

constexpr GameMode kSf2 = GameMode::ShiningForce2;

class UndoTest : public EditorFixture
{
protected:
    void OpenDemo()
    {
        path = WriteDemo("slot.gs0", kSf2);
        Start();
        Open(path);
        ASSERT_TRUE(state.session.roster.Located());
    }

    QAction *Action(int command) { return window().menuAction(command); }
    std::vector<std::uint8_t> Image() const { return state.session.image.bytes; }

    std::string path;
};

struct StepCase
{
    std::string label;
    std::function<void()> act;
};

// Each user action once, on a freshly opened demo: the Edit menu names it,
// Undo gives back the image as it was, Redo the image as the action left it.
TEST_F(UndoTest, EveryKindOfStepIsUndoneAndRedoneByteForByte)
{
    const std::vector<StepCase> cases{
        {"Name", [this] { Type(ids::kName, u"MAXWELL"_s); }},
        {"Class", [this] { Pick(ids::kClassList, 3); }},
        {"Level", [this] { Type(ids::kLevel, u"42"_s); }},
        {"HP maximum", [this] { Type(ids::kHpMax, u"250"_s); }},
        {"Gold", [this] { Type(ids::kGold, u"4321"_s); }},
        {"Item", [this] { Pick(ids::kItemList + 1, 10); }},
        {"Equipped", [this] { Click(ids::kEquipped + 1); }},
        {"Cracked", [this] { Click(ids::kCracked); }},
        {"Spell", [this] { Pick(ids::kSpellList + 2, 4); }},
        {"Spell level", [this] { Pick(ids::kSpellLevelList, 3); }},
        {"Caravan",
         [this] {
             Pick(ids::kCaravanList, 0);
             Pick(ids::kCaravanSetTo, 20);
         }},
        {"Prepare to Level", [this] { Trigger(ids::kPrepareToLevel); }},
        {"All of the above", [this] { Trigger(ids::kAllOfTheAbove); }},
        // The partner moves with the field, in the same step.
        {"Attack",
         [this] {
             Click(ids::kSyncValues);
             Type(ids::kAttBase, u"30"_s);
         }},
    };
    OpenDemo();
    const std::vector<std::uint8_t> loaded = Image();
    for (const StepCase &c : cases) {
        SCOPED_TRACE(c.label);
        c.act();
        const std::vector<std::uint8_t> done = Image();
        ASSERT_NE(done, loaded);
        ASSERT_TRUE(Action(ids::kUndo)->isEnabled());
        EXPECT_EQ(Action(ids::kUndo)->text(), u"&Undo "_s + QString::fromStdString(c.label));
        Trigger(ids::kUndo);
        EXPECT_EQ(Image(), loaded);
        EXPECT_FALSE(Action(ids::kUndo)->isEnabled());
        EXPECT_EQ(Action(ids::kUndo)->text(), u"&Undo"_s);
        EXPECT_EQ(Action(ids::kRedo)->text(), u"&Redo "_s + QString::fromStdString(c.label));
        Trigger(ids::kRedo);
        EXPECT_EQ(Image(), done);
        Trigger(ids::kUndo);
        if (Checked(ids::kSyncValues))
            Click(ids::kSyncValues);
    }
}

// The record a step changed comes back into view with its values.
TEST_F(UndoTest, UndoShowsTheRecordItChanged)
{
    OpenDemo();
    Pick(ids::kCharacterList, 3);
    const QString level = Text(ids::kLevel);
    Type(ids::kLevel, u"77"_s);
    Pick(ids::kCharacterList, 0);
    Trigger(ids::kUndo);
    EXPECT_EQ(Selection(ids::kCharacterList), 3);
    EXPECT_EQ(Text(ids::kLevel), level);
    Trigger(ids::kRedo);
    EXPECT_EQ(Text(ids::kLevel), u"77"_s);
}

// Typed key by key, a field's changes are one step until the focus leaves
// it or another field changes.
TEST_F(UndoTest, TypingIntoOneFieldIsOneStep)
{
    OpenDemo();
    const std::vector<std::uint8_t> loaded = Image();
    const QString hp_max = Text(ids::kHpMax);
    Type(ids::kHpMax, u"123"_s);
    const std::vector<std::uint8_t> hp = Image();
    Type(ids::kExp, u"9"_s); // focus moves from HP to EXP
    Type(ids::kExp, u"12"_s);
    Trigger(ids::kUndo);
    EXPECT_EQ(Image(), hp);
    Trigger(ids::kUndo);
    EXPECT_EQ(Image(), loaded);
    EXPECT_EQ(Text(ids::kHpMax), hp_max);
}

// Ctrl+Z in the field being typed into takes back the editor's step, not
// only the edit's text.
TEST_F(UndoTest, CtrlZInAFieldUndoesTheStep)
{
    OpenDemo();
    const std::vector<std::uint8_t> loaded = Image();
    Type(ids::kLevel, u"42"_s);
    auto *level = qobject_cast<QLineEdit *>(window().control(ids::kLevel));
    QTest::keyClick(level, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Image(), loaded);
    QTest::keyClick(level, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Text(ids::kLevel), u"42"_s);
}

// Save keeps the history: Undo after it makes the image differ from the file,
// and Revert is offered exactly while it does.
TEST_F(UndoTest, UndoAfterSaveMakesTheImageDifferFromTheFile)
{
    OpenDemo();
    EXPECT_FALSE(Action(ids::kRevert)->isEnabled());
    Type(ids::kLevel, u"42"_s);
    EXPECT_TRUE(Action(ids::kRevert)->isEnabled());
    Trigger(ids::kSave);
    EXPECT_FALSE(Action(ids::kRevert)->isEnabled());
    EXPECT_EQ(ReadFile(path), Image());
    Trigger(ids::kUndo);
    EXPECT_NE(ReadFile(path), Image());
    EXPECT_EQ(Image(), demo::MakeState(kSf2));
    EXPECT_TRUE(Action(ids::kRevert)->isEnabled());
    Trigger(ids::kRedo);
    EXPECT_FALSE(Action(ids::kRevert)->isEnabled());
}

TEST_F(UndoTest, RevertReloadsTheFileAfterYesOnly)
{
    OpenDemo();
    Type(ids::kLevel, u"42"_s);
    const std::vector<std::uint8_t> edited = Image();
    Trigger(ids::kRevert);
    ASSERT_FALSE(prompter.calls.empty());
    EXPECT_EQ(prompter.calls.back().kind, RecordingPrompter::Kind::YesNo);
    EXPECT_EQ(prompter.calls.back().text,
              u"Discard your changes to '%1'?"_s.arg(QString::fromStdString(path)));
    EXPECT_EQ(prompter.calls.back().caption, u"Revert"_s);
    EXPECT_EQ(Image(), edited) << "No keeps the edits";

    prompter.yes_no_answers.push_back(true);
    Trigger(ids::kRevert);
    EXPECT_EQ(Image(), ReadFile(path));
    EXPECT_EQ(Text(ids::kLevel), u"5"_s);
    EXPECT_FALSE(Action(ids::kUndo)->isEnabled());
    EXPECT_FALSE(Action(ids::kRevert)->isEnabled());
}

// The steps belong to the file they were made in: a failed open keeps that
// file, with its edits and their steps.
TEST_F(UndoTest, OpeningAnotherFileStartsANewHistory)
{
    OpenDemo();
    Type(ids::kLevel, u"42"_s);
    Open(PathOf("missing.gs0"));
    EXPECT_TRUE(Action(ids::kUndo)->isEnabled());
    Open(WriteDemo("other.gs0", kSf2));
    EXPECT_FALSE(Action(ids::kUndo)->isEnabled());
    EXPECT_FALSE(Action(ids::kRevert)->isEnabled());
}

} // namespace

} // namespace tavrel
