/*
 * Tests QtPrompter's modal prompts by registering a callback with WhenModalOpens before each
 * blocking call. The callback receives the open modal widget, records what it shows into captured
 * locals, and closes it with a key or a button click so the call can return and its result be
 * checked. A fixture builds open and save FileChooserRequest values aimed at a temporary folder.
 */
#include "ui/qt_prompter.h"

#include "tests/ui/ui_test_helpers.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrel {

namespace {

using namespace Qt::StringLiterals;

TEST(QtPrompterTest, MessageHasItsCaptionAndOneOkButton)
{
    QtPrompter prompter;
    QString caption, text;
    qsizetype buttons = 0;
    // Values are copied out inside the callback and checked only after showMessage returns; *ran
    // confirms that the callback actually ran.
    const auto ran = WhenModalOpens([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle();
        text = box->text();
        buttons = box->buttons().size();
        box->button(QMessageBox::Ok)->click();
    });
    prompter.showMessage(nullptr, u"Must load/search file first"_s, u"Tavrel"_s);
    EXPECT_TRUE(*ran);
    EXPECT_EQ(caption, u"Tavrel"_s);
    EXPECT_EQ(text, u"Must load/search file first"_s);
    EXPECT_EQ(buttons, 1);
}

TEST(QtPrompterTest, OkCancelTellsWhichWasChosen)
{
    QtPrompter prompter;
    // Return picks the default button, OK, giving true; Escape cancels, giving false.
    WhenModalOpens([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Return); });
    EXPECT_TRUE(prompter.askOkCancel(nullptr, u"Extension exists, overwrite?"_s, u"You sure?"_s));
    WhenModalOpens([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    EXPECT_FALSE(prompter.askOkCancel(nullptr, u"Extension exists, overwrite?"_s, u"You sure?"_s));
}

// Overwriting a newer save is never what a stray key does: Enter and Escape
// both answer No, and only Yes itself answers Yes.
TEST(QtPrompterTest, YesNoDefaultsToNo)
{
    QtPrompter prompter;
    const QString question = u"'slot.gs0' has changed on disk since it was opened. Overwrite it?"_s;
    qsizetype buttons = 0;
    bool no_is_default = false;
    WhenModalOpens([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        ASSERT_NE(box, nullptr);
        buttons = box->buttons().size();
        // The No button must be the default, which is why the Return below answers false.
        no_is_default = box->defaultButton() == box->button(QMessageBox::No);
        QTest::keyClick(modal, Qt::Key_Return);
    });
    EXPECT_FALSE(prompter.askYesNo(nullptr, question, u"Save"_s));
    EXPECT_EQ(buttons, 2);
    EXPECT_TRUE(no_is_default);
    WhenModalOpens([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    EXPECT_FALSE(prompter.askYesNo(nullptr, question, u"Save"_s));
    // Only a direct click on Yes is expected to make askYesNo return true.
    WhenModalOpens([](QWidget *modal) {
        qobject_cast<QMessageBox *>(modal)->button(QMessageBox::Yes)->click();
    });
    EXPECT_TRUE(prompter.askYesNo(nullptr, question, u"Save"_s));
}

// The list opens on its first line; Enter takes the line selected, a double
// click the line clicked, and Escape cancels.
TEST(QtPrompterTest, ItemChooserGivesTheRowChosen)
{
    QtPrompter prompter;
    const QStringList lines{u"2026-12-13 06:50:12  143360 bytes"_s,
                            u"2026-12-12 21:04:40  143360 bytes"_s};
    QString title;
    QStringList shown;
    int first = -1;
    WhenModalOpens([&](QWidget *modal) {
        title = modal->windowTitle();
        auto *list = modal->findChild<QListWidget *>();
        ASSERT_NE(list, nullptr);
        // The list should open on row 0; Down then Return selects row 1, which chooseItem returns.
        first = list->currentRow();
        for (int row = 0; row < list->count(); ++row)
            shown.append(list->item(row)->text());
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
    });
    EXPECT_EQ(prompter.chooseItem(nullptr, u"Restore Backup"_s, u"Backups:"_s, lines), 1);
    EXPECT_EQ(title, u"Restore Backup"_s);
    EXPECT_EQ(shown, lines);
    EXPECT_EQ(first, 0);
    // Escape closes the chooser with no row, so chooseItem returns nullopt.
    WhenModalOpens([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    EXPECT_EQ(prompter.chooseItem(nullptr, u"Restore Backup"_s, u"Backups:"_s, lines),
              std::nullopt);
}

class QtPrompterFileTest : public ::testing::Test
{
protected:
    // Save requests get the pattern *.gs0 and the extension gs0, while open requests get *.* and
    // "*"; each call builds a fresh, equal value, so the checks can rebuild it to compare.
    FileChooserRequest request(bool save) const
    {
        FileChooserRequest r;
        r.save = save;
        r.title = save ? u"Save File"_s : u"Open File"_s;
        r.filter_description = u"Sega Genesis snap save"_s;
        r.filter_pattern = save ? u"*.gs0"_s : u"*.*"_s;
        r.default_extension = save ? u"gs0"_s : u"*"_s;
        r.initial_directory = folder.path();
        r.initial_file_name = u"force2.gs0"_s;
        return r;
    }

    // Each test gets its own temporary folder, which QTemporaryDir removes when the fixture is
    // destroyed.
    QTemporaryDir folder;
};

TEST_F(QtPrompterFileTest, ChooserIsSetUpFromTheRequest)
{
    // Both modes run with a fresh prompter, and SCOPED_TRACE labels any failure "open" or "save".
    for (bool save : {false, true}) {
        SCOPED_TRACE(save ? "save" : "open");
        QtPrompter prompter;
        QFileDialog *seen = nullptr;
        QString title, directory, suffix, fileName;
        QStringList filters;
        QFileDialog::AcceptMode mode{};
        bool confirmsOverwrite = false;
        WhenModalOpens([&](QWidget *modal) {
            seen = qobject_cast<QFileDialog *>(modal);
            ASSERT_NE(seen, nullptr);
            title = seen->windowTitle();
            directory = seen->directory().absolutePath();
            suffix = seen->defaultSuffix();
            filters = seen->nameFilters();
            mode = seen->acceptMode();
            // The option is inverted, so true means the dialog asks before overwriting; the test
            // expects this in both modes.
            confirmsOverwrite = !seen->testOption(QFileDialog::DontConfirmOverwrite);
            // Reads the name field by the object name used in Qt's own widget-based file dialog,
            // the same one that sets the initial name to force2.gs0.
            fileName = seen->findChild<QLineEdit *>(u"fileNameEdit"_s)->text();
            // Rejecting the dialog makes chooseFile return nullopt.
            seen->reject();
        });
        EXPECT_EQ(prompter.chooseFile(nullptr, request(save)), std::nullopt);
        ASSERT_NE(seen, nullptr);
        EXPECT_EQ(title, request(save).title);
        EXPECT_EQ(directory, QDir(folder.path()).absolutePath());
        EXPECT_EQ(suffix, request(save).default_extension);
        // For a save request the expected filter is "Sega Genesis snap save (*.gs0)".
        EXPECT_EQ(filters,
                  QStringList{u"Sega Genesis snap save (%1)"_s.arg(request(save).filter_pattern)});
        EXPECT_EQ(mode, save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        EXPECT_TRUE(confirmsOverwrite);
        EXPECT_EQ(fileName, u"force2.gs0"_s);
    }
}

TEST_F(QtPrompterFileTest, ChosenFileComesBackWithItsName)
{
    QtPrompter prompter;
    const QString path = folder.filePath(u"slot.gs0"_s);
    WhenModalOpens([&](QWidget *modal) {
        auto *name = modal->findChild<QLineEdit *>(u"fileNameEdit"_s);
        ASSERT_NE(name, nullptr);
        name->setText(u"slot.gs0"_s);
        // Return in the name field accepts the typed name as a file in the start folder.
        QTest::keyClick(name, Qt::Key_Return);
    });
    const auto result = prompter.chooseFile(nullptr, request(false));
    ASSERT_TRUE(result.has_value());
    // The path is converted from native separators before comparing, because the returned path may
    // use backslashes; file_name holds only the bare name.
    EXPECT_EQ(QDir::fromNativeSeparators(result->path), path);
    EXPECT_EQ(result->file_name, u"slot.gs0"_s);
}

} // namespace

} // namespace tavrel
