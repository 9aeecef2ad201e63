#pragma once

#include "savefile/backup_file_system.h"
#include "savefile/edit_journal.h"
#include "savefile/file_commands.h"
#include "savefile/file_host.h"
#include "savefile/roster.h"
#include "savefile/roster_view.h"
#include "ui/character_panel.h"
#include "ui/dialog_window.h"
#include "ui/item_panels.h"
#include "ui/prompter_messenger.h"
#include "ui/recent_submenu.h"

#include <QPoint>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

namespace tavrel {

class Prompter;
struct EditorState;

// The editor's one window (template 102 with menu 103). It routes every
// command of its controls and menus to the part that handles it, and is the
// window the engine's roster location and file commands refresh.
class MainDialog : public RosterView, public FileHost
{
public:
    // arguments: the program's arguments after its own name, each as the
    // system handed it over; the files they name are opened at start-up, a
    // relative path taken as seen from startFolder.
    MainDialog(EditorState &state, Prompter &prompter, std::vector<std::string> arguments,
               std::string startFolder);

    // Initialises the window and runs it modally until the user exits.
    int Run();
    void InitMainDialog();

    DialogWindow &window() { return window_; }

    // RosterView
    void ShowCharacter() override;
    void FillCharacterList(int select) override;
    void ShowCaravan(int entry) override;

    // FileHost
    std::optional<FileDialogResult> ShowFileDialog(const FileDialogRequest &request) override;
    void PromoteRecent(const std::string &path) override;
    void RemoveRecent(const std::string &path) override;
    void EnableSaveCommands() override;
    void UseGame(GameMode game) override;
    void UpdateTitle() override;
    bool AutoSearch() const override;
    std::string TypedName() const override;

private:
    struct Route;
    static const Route kRoutes[];

    bool Command(int id, Notification notification);
    // Runs a command the user gave, as one step of the journal when it edits.
    void RunAsStep(const Route &route, int id, Notification notification);
    void UpdateEditCommands();
    void ShowStep(const EditStep *step);
    void StartSettings();
    void EnableGameControls();
    void EnableRosterControls();
    void SetTypingLimits();
    void OpenCommandLineFiles();
    void SwitchGame();
    void ShowGame();
    void ExitEditor();
    void LocateAgain();
    void Locate(bool forced);
    void PictureDoubleClicked(QPoint clientPoint);
    void FilesDropped(const QStringList &paths);
    // typedName must outlive the context.
    RosterContext MakeRosterContext(const std::string &typedName);
    FileCommandContext FileContext();
    std::string &DefaultName();
    bool RosterLocated() const;

    // Command handlers, by route.
    void Exit(int id, Notification notification);
    void NameEdited(int id, Notification notification);
    void ClassPicked(int id, Notification notification);
    void ItemPicked(int id, Notification notification);
    void ItemFlagClicked(int id, Notification notification);
    void CharacterPicked(int id, Notification notification);
    void CaravanEntryPicked(int id, Notification notification);
    void CaravanCodePicked(int id, Notification notification);
    void ByteEdited(int id, Notification notification);
    void WordEdited(int id, Notification notification);
    void GoldEdited(int id, Notification notification);
    void SearchClicked(int id, Notification notification);
    void ContinueClicked(int id, Notification notification);
    void AddOffsetClicked(int id, Notification notification);
    void SpellPicked(int id, Notification notification);
    void RecentChosen(int id, Notification notification);
    void OpenChosen(int id, Notification notification);
    void SaveChosen(int id, Notification notification);
    void SaveAsChosen(int id, Notification notification);
    void RestoreBackupChosen(int id, Notification notification);
    void AboutChosen(int id, Notification notification);
    void ConfigChosen(int id, Notification notification);
    void SwitchChosen(int id, Notification notification);
    void AffectAllChosen(int id, Notification notification);
    void RevertChosen(int id, Notification notification);
    void UndoChosen(int id, Notification notification);
    void RedoChosen(int id, Notification notification);

    EditorState &state_;
    Prompter &prompter_;
    std::vector<std::string> arguments_;
    std::string startFolder_;
    DialogWindow window_;
    PrompterMessenger messenger_;
    // Keeps a copy of each file before its first save; made once the
    // settings tell how many copies stay.
    std::optional<BackupFileSystem> backups_;
    RecentSubmenu recentMenu_;
    ItemPanels items_;
    CharacterPanel character_;
    bool inCommand_ = false; // a command runs: those its display raises are part of it
};

} // namespace tavrel
