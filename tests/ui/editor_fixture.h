#pragma once

#include "core/game_mode.h"
#include "tests/ui/recording_prompter.h"
#include "ui/editor_state.h"
#include "ui/main_dialog.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class QComboBox;

namespace tavrel {

// The editor as the program runs it: an EditorState whose program directory
// is a fresh folder, the built-in offsets, and a main dialog on screen whose
// message boxes and file choosers a RecordingPrompter answers. Save states are
// the demo generator's, written into the folder.
class EditorFixture : public ::testing::Test
{
protected:
    EditorFixture();
    ~EditorFixture() override;

    std::string PathOf(const std::string &name) const;
    // Writes a save state into the folder; returns its path.
    std::string WriteSave(const std::string &name, const std::vector<std::uint8_t> &bytes);
    std::string WriteDemo(const std::string &name, GameMode game);
    // demo::MakeDump: a file whose party only a search or the offset table finds.
    std::string WriteDump(const std::string &name, GameMode game);
    void WriteSettings(const std::string &text);
    std::vector<std::uint8_t> ReadFile(const std::string &path) const;

    // Builds the dialog and runs its initialisation with these program
    // arguments, started from the folder, then shows it.
    void Start(const std::vector<std::string> &arguments = {});
    // File, Open, with the chooser answered by path.
    void Open(const std::string &path);

    // Driving the window as a user does.
    void Trigger(int command);
    void Type(int id, const QString &text); // over the whole present text
    void Pick(int id, int row);             // a keyboard pick in the open list
    void Click(int id);                     // a check box or push button
    QComboBox *Combo(int id);
    QString Text(int id);
    int Selection(int id);
    bool Checked(int id);
    bool Enabled(int id);

    // Bytes of the image as the editor holds them.
    std::span<std::uint8_t> Record(int index);
    std::uint8_t Byte(std::size_t offset) const;

    DialogWindow &window() { return dialog->window(); }

    QTemporaryDir dir;
    EditorState state;
    RecordingPrompter prompter;
    std::unique_ptr<MainDialog> dialog;
};

// Byte changes for a demo state before it is written.
void PutByte(std::vector<std::uint8_t> &bytes, GameMode game, int record, std::size_t offset,
             std::uint8_t value);

} // namespace tavrel
