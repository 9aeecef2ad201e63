/*
 * Runs the editor's main dialog: it builds the window from the main template, sends every control
 * and menu command to one handler through a route table, and wraps edits in journal steps for Undo
 * and Redo. Command finds the identifier's route. The outermost command runs as a step: Begin, the
 * handler, then Commit when the identifier has a step label. Commands that a handler's own control
 * changes raise while it runs go straight to their handlers, inside the same step. File, search
 * and backup work is handed on through context values built from EditorState on each call.
 * Start-up runs in the order InitMainDialog gives: settings and a possible automatic open come
 * before the name lists are filled, so the roster is then located again.
 */
#include "ui/main_dialog.h"

#include "core/affect_all.h"
#include "core/version.h"
#include "io/path_ops.h"
#include "resources/control_ids.h"
#include "resources/dialog_templates.h"
#include "savefile/backups.h"
#include "settings/command_line.h"
#include "settings/settings_files.h"
#include "ui/about_dialog.h"
#include "ui/character_list.h"
#include "ui/editor_state.h"
#include "ui/latin1.h"
#include "ui/name_combos.h"
#include "ui/path_text.h"
#include "ui/prompter.h"
#include "ui/secondary_dialogs.h"

#include <QScopedValueRollback>

#include <array>
#include <utility>

namespace tavrel {

namespace {

// Shown when the picture is double-clicked or Add Offset is chosen before anything is loaded.
const QString kMustLoadFirst = QStringLiteral("Must load/search file first");

// A control and the most characters the user may type into it.
struct TypingLimit
{
    int id;
    int limit;
};

// Set in this order at start-up.
constexpr std::array kTypingLimits{
    TypingLimit{ids::kSearchName, 7}, TypingLimit{ids::kName, 7},    TypingLimit{ids::kLevel, 2},
    TypingLimit{ids::kExp, 2},        TypingLimit{ids::kHpMax, 3},   TypingLimit{ids::kHpNow, 3},
    TypingLimit{ids::kMpMax, 3},      TypingLimit{ids::kMpNow, 3},   TypingLimit{ids::kAttBase, 2},
    TypingLimit{ids::kAttMod, 2},     TypingLimit{ids::kDefBase, 2}, TypingLimit{ids::kDefMod, 2},
    TypingLimit{ids::kAgiBase, 2},    TypingLimit{ids::kAgiMod, 2},  TypingLimit{ids::kMovBase, 2},
    TypingLimit{ids::kMovMod, 2},     TypingLimit{ids::kKills, 2},   TypingLimit{ids::kDefeats, 2},
    TypingLimit{ids::kGold, 5},
};

// Enabled in Shining Force II only, in this order. The caravan's lists are
// enabled with the caravan's position (EnableRosterControls).
constexpr std::array kShiningForce2Controls{
    ids::kAttMod,     ids::kDefMod, ids::kAgiMod,  ids::kMovMod,
    ids::kSyncValues, ids::kKills,  ids::kDefeats,
};

// The picture's screen rectangle, taken relative to the window's top-left
// corner, is lifted by this much to stand in for the caption and menu bars.
constexpr int kCaptionAndMenuLift = 40;

// Converts a request from the file commands into the prompter's form, with every path turned into
// text through PathToText.
FileChooserRequest ChooserRequest(const FileDialogRequest &request)
{
    return {
        .save = request.kind == FileDialogKind::Save,
        .title = QString::fromStdString(request.title),
        .filter_description = QString::fromStdString(request.filter_description),
        .filter_pattern = PathToText(request.filter_pattern),
        .default_extension = PathToText(request.default_extension),
        .initial_directory = PathToText(request.directory),
        .initial_file_name = PathToText(request.file_name),
    };
}

// The Affect All commands stand in the menu in the order of the repairs.
static_assert(ids::kAllOfTheAbove - ids::kHealAll == static_cast<int>(Repair::All));

// The offset of the command from kHealAll is the Repair value: kHealAll gives 0 and kAllOfTheAbove
// gives Repair::All, as the static_assert above requires.
Repair RepairFor(int command)
{
    return static_cast<Repair>(command - ids::kHealAll);
}

// What the Edit menu calls the step a control's change makes.
struct StepName
{
    // Both ends are inclusive, so one entry can cover a control for each of the four slots.
    int first;
    int last;
    std::string_view label;
};

// Any identifier in no range, such as Search or Open, runs without a journal step, so it cannot be
// undone.
constexpr std::array kStepNames{
    StepName{ids::kName, ids::kName, "Name"},
    StepName{ids::kClassList, ids::kClassList, "Class"},
    StepName{ids::kItemList, ids::kItemList + 3, "Item"},
    StepName{ids::kEquipped, ids::kEquipped + 3, "Equipped"},
    StepName{ids::kCracked, ids::kCracked + 3, "Cracked"},
    StepName{ids::kSpellList, ids::kSpellList + 3, "Spell"},
    StepName{ids::kSpellLevelList, ids::kSpellLevelList + 3, "Spell level"},
    StepName{ids::kCaravanSetTo, ids::kCaravanSetTo, "Caravan"},
    StepName{ids::kLevel, ids::kLevel, "Level"},
    StepName{ids::kExp, ids::kExp, "EXP"},
    StepName{ids::kHpMax, ids::kHpMax, "HP maximum"},
    StepName{ids::kHpNow, ids::kHpNow, "HP"},
    StepName{ids::kMpMax, ids::kMpMax, "MP maximum"},
    StepName{ids::kMpNow, ids::kMpNow, "MP"},
    StepName{ids::kGold, ids::kGold, "Gold"},
    StepName{ids::kAttBase, ids::kAttBase, "Attack"},
    StepName{ids::kAttMod, ids::kAttMod, "Modified attack"},
    StepName{ids::kDefBase, ids::kDefBase, "Defense"},
    StepName{ids::kDefMod, ids::kDefMod, "Modified defense"},
    StepName{ids::kAgiBase, ids::kAgiBase, "Agility"},
    StepName{ids::kAgiMod, ids::kAgiMod, "Modified agility"},
    StepName{ids::kMovBase, ids::kMovBase, "Move"},
    StepName{ids::kMovMod, ids::kMovMod, "Modified move"},
    StepName{ids::kKills, ids::kKills, "Kills"},
    StepName{ids::kDefeats, ids::kDefeats, "Defeats"},
    StepName{ids::kHealAll, ids::kHealAll, "Heal all"},
    StepName{ids::kPrepareToLevel, ids::kPrepareToLevel, "Prepare to Level"},
    StepName{ids::kFixAllEquipment, ids::kFixAllEquipment, "Fix all equipment"},
    StepName{ids::kAllOfTheAbove, ids::kAllOfTheAbove, "All of the above"},
};

// None for a command that edits nothing.
std::optional<std::string_view> StepLabel(int id)
{
    // The first range that holds the identifier gives the label.
    for (const StepName &name : kStepNames) {
        if (id >= name.first && id <= name.last)
            return name.label;
    }
    return std::nullopt;
}

// Typing into an edit goes on one step while its changes follow each other.
int MergeKey(int id, Notification notification)
{
    // Every other notification passes key 0. A KillFocus also ends the running merge in RunAsStep
    // before its step begins.
    return notification == Notification::Change ? id : 0;
}

QString StepText(const char *command, const std::string &label)
{
    // With label "Gold", "&Undo" becomes "&Undo Gold". An empty label leaves just "&Undo".
    return label.empty() ? QString::fromLatin1(command)
                         : QStringLiteral("%1 %2").arg(QString::fromLatin1(command), Latin1(label));
}

} // namespace

// Identifiers first to last and the handler they reach. Every identifier here
// counts as handled, whether or not its handler's condition holds.
struct MainDialog::Route
{
    // Both ends inclusive; the route checked first that holds an identifier takes it.
    int first;
    int last;
    void (MainDialog::*handle)(int id, Notification notification);
};

// One range, from kEquipped to kCracked + 3, sends both check box groups, and every identifier
// between them, to ItemFlagClicked.
const MainDialog::Route MainDialog::kRoutes[] = {
    {ids::kExit, ids::kExit, &MainDialog::Exit},
    {ids::kOk, ids::kOk, &MainDialog::Exit},
    {ids::kName, ids::kName, &MainDialog::NameEdited},
    {ids::kClassList, ids::kClassList, &MainDialog::ClassPicked},
    {ids::kItemList, ids::kItemList + 3, &MainDialog::ItemPicked},
    {ids::kEquipped, ids::kCracked + 3, &MainDialog::ItemFlagClicked},
    {ids::kCharacterList, ids::kCharacterList, &MainDialog::CharacterPicked},
    {ids::kCaravanList, ids::kCaravanList, &MainDialog::CaravanEntryPicked},
    {ids::kCaravanSetTo, ids::kCaravanSetTo, &MainDialog::CaravanCodePicked},
    {ids::kExp, ids::kExp, &MainDialog::ByteEdited},
    {ids::kLevel, ids::kLevel, &MainDialog::ByteEdited},
    {ids::kHpMax, ids::kHpMax, &MainDialog::WordEdited},
    {ids::kMpMax, ids::kMpMax, &MainDialog::ByteEdited},
    {ids::kHpNow, ids::kHpNow, &MainDialog::WordEdited},
    {ids::kMpNow, ids::kMpNow, &MainDialog::ByteEdited},
    {ids::kGold, ids::kGold, &MainDialog::GoldEdited},
    {ids::kAttBase, ids::kMovMod, &MainDialog::ByteEdited},
    {ids::kKills, ids::kKills, &MainDialog::WordEdited},
    {ids::kDefeats, ids::kDefeats, &MainDialog::WordEdited},
    {ids::kSearch, ids::kSearch, &MainDialog::SearchClicked},
    {ids::kContinue, ids::kContinue, &MainDialog::ContinueClicked},
    {ids::kAddOffset, ids::kAddOffset, &MainDialog::AddOffsetClicked},
    {ids::kSpellList, ids::kSpellLevelList + 3, &MainDialog::SpellPicked},
    {kFirstRecentCommand, kFirstRecentCommand + kRecentSlots - 1, &MainDialog::RecentChosen},
    {ids::kOpen, ids::kOpen, &MainDialog::OpenChosen},
    {ids::kSave, ids::kSave, &MainDialog::SaveChosen},
    {ids::kSaveAs, ids::kSaveAs, &MainDialog::SaveAsChosen},
    {ids::kRestoreBackup, ids::kRestoreBackup, &MainDialog::RestoreBackupChosen},
    {ids::kAbout, ids::kAbout, &MainDialog::AboutChosen},
    {ids::kConfig, ids::kConfig, &MainDialog::ConfigChosen},
    {ids::kSwitch, ids::kSwitch, &MainDialog::SwitchChosen},
    {ids::kHealAll, ids::kAllOfTheAbove, &MainDialog::AffectAllChosen},
    {ids::kRevert, ids::kRevert, &MainDialog::RevertChosen},
    {ids::kUndo, ids::kUndo, &MainDialog::UndoChosen},
    {ids::kRedo, ids::kRedo, &MainDialog::RedoChosen},
};

// These members take window_ by reference, so window_ has to be built from the template before any
// of them.
MainDialog::MainDialog(EditorState &state, Prompter &prompter, std::vector<std::string> arguments,
                       std::string startFolder)
    : state_(state)
    , prompter_(prompter)
    , arguments_(std::move(arguments))
    , startFolder_(std::move(startFolder))
    , window_(*FindDialogTemplate(kMainDialogTemplate))
    , messenger_(prompter, &window_)
    , recentMenu_(window_)
    , items_(window_, state)
    , character_(window_, state, items_)
{
    // The window's command, double-click and drop reports all come back into this object; only the
    // command reports pass through Command and its journal steps.
    window_.setCommandHandler([this](int id, Notification n) { return Command(id, n); });
    window_.setDoubleClickHandler([this](QPoint point) { PictureDoubleClicked(point); });
    window_.setDropHandler([this](const QStringList &paths) { FilesDropped(paths); });
}

// Everything is prepared before exec(), which returns the value passed to end() once the dialog
// closes.
int MainDialog::Run()
{
    InitMainDialog();
    return window_.exec();
}

void MainDialog::InitMainDialog()
{
    StartSettings();
    EnableGameControls();
    UpdateTitle();
    FillNameCombos(window_, state_.session.game);
    // A file opened by StartSettings is located again now that the lists
    // are filled, so the panel shows every selection.
    LocateAgain();
    // Typing limits bind what the user types only, so setting them after the lists and texts are
    // filled takes nothing away from program-set text.
    SetTypingLimits();
    // The search box starts with the default name from the settings, or an empty name when there
    // is none.
    window_.setBytes(ids::kSearchName, DefaultName());
    // Each file named on the command line is opened in turn, its path made absolute against the
    // start folder.
    OpenCommandLineFiles();
    // Any open above may have located the roster or lost it, and it may have changed what Undo,
    // Redo and Revert offer.
    EnableRosterControls();
    UpdateEditCommands();
}

void MainDialog::ShowCharacter()
{
    character_.ShowCharacter();
}

void MainDialog::FillCharacterList(int select)
{
    tavrel::FillCharacterList(window_, ids::kCharacterList, select, state_);
    // This refreshes the title, which names the slot being edited.
    UpdateTitle(); // a search or Continue may have moved to another slot
}

void MainDialog::ShowCaravan(int entry)
{
    items_.ShowCaravan(entry);
}

std::optional<FileDialogResult> MainDialog::ShowFileDialog(const FileDialogRequest &request)
{
    const std::optional<FileChooserResult> chosen =
        prompter_.chooseFile(&window_, ChooserRequest(request));
    // No choice from the prompter, such as a cancelled chooser, gives no result.
    if (!chosen)
        return std::nullopt;
    return FileDialogResult{.path = TextToPath(chosen->path),
                            .file_name = TextToPath(chosen->file_name)};
}

void MainDialog::PromoteRecent(const std::string &path)
{
    tavrel::PromoteRecent(path, state_.settings.recent, recentMenu_);
}

void MainDialog::RemoveRecent(const std::string &path)
{
    tavrel::RemoveRecent(path, state_.settings.recent, recentMenu_);
}

void MainDialog::EnableSaveCommands()
{
    window_.setMenuItemEnabled(ids::kSave, true);
    window_.setMenuItemEnabled(ids::kSaveAs, true);
    window_.setMenuItemEnabled(ids::kRestoreBackup, true);
}

void MainDialog::UseGame(GameMode game)
{
    state_.session.game = game;
    ShowGame();
}

void MainDialog::UpdateTitle()
{
    // With a file named a.sav whose slot 3 is edited, the middle part reads "a.sav (slot 3)"; with
    // no file it is empty.
    QString file =
        state_.session.image.path ? PathToText(BaseName(*state_.session.image.path)) : QString();
    if (const std::optional<int> slot = EditedSlot(state_.session))
        file += QStringLiteral(" (slot %1)").arg(*slot);
    const std::string_view game = GameName(state_.session.game);
    window_.setCaption(
        QStringLiteral("%1 - %2 - %3").arg(Latin1(kProgramCaption), file, Latin1(game)));
}

bool MainDialog::AutoSearch() const
{
    return (state_.settings.flags & AUTOSEARCH) != 0;
}

std::string MainDialog::TypedName() const
{
    return window_.bytes(ids::kSearchName);
}

bool MainDialog::Command(int id, Notification notification)
{
    for (const Route &route : kRoutes) {
        if (id >= route.first && id <= route.last) {
            // A handler that sets a control raises its notification again while inCommand_ is set.
            // That nested command runs straight away, inside the outer step, without opening a
            // second one.
            if (inCommand_) {
                (this->*route.handle)(id, notification);
            } else {
                // QScopedValueRollback clears inCommand_ again when the scope ends, even if the
                // step throws.
                const QScopedValueRollback running(inCommand_, true);
                RunAsStep(route, id, notification);
                UpdateEditCommands();
            }
            // Any command may have located the roster or lost it.
            EnableRosterControls();
            // Every routed identifier counts as handled, so the window does nothing further with
            // it.
            return true;
        }
    }
    // Identifiers without a route are reported as unhandled.
    return false;
}

void MainDialog::RunAsStep(const Route &route, int id, Notification notification)
{
    EditJournal &journal = state_.session.journal;
    // Leaving an edit ends the merge, so typing again after returning to it starts a new step.
    if (notification == Notification::KillFocus)
        journal.EndMerge();
    const std::optional<std::string_view> label = StepLabel(id);
    // Only identifiers with a step label open and commit a journal step. The commit records the
    // label, the current record and the merge key.
    if (label)
        journal.Begin(state_.session);
    (this->*route.handle)(id, notification);
    if (label)
        journal.Commit(state_.session, std::string(*label), state_.session.roster.current,
                       MergeKey(id, notification));
}

void MainDialog::UpdateEditCommands()
{
    const EditJournal &journal = state_.session.journal;
    window_.setMenuItemText(ids::kUndo, StepText("&Undo", journal.UndoLabel()));
    window_.setMenuItemText(ids::kRedo, StepText("&Redo", journal.RedoLabel()));
    window_.setMenuItemEnabled(ids::kUndo, journal.CanUndo());
    window_.setMenuItemEnabled(ids::kRedo, journal.CanRedo());
    // Revert is offered only for a file that has a path and unsaved edits.
    window_.setMenuItemEnabled(ids::kRevert,
                               state_.session.image.path && journal.HasUnsavedEdits());
}

// The record the step changed, with its values, and the caravan.
void MainDialog::ShowStep(const EditStep *step)
{
    // No step, as when there is nothing to undo, or no located roster leaves the controls as they
    // are.
    if (!step || !RosterLocated())
        return;
    // The view moves to the record the step changed; with no record the current one stays.
    if (step->record)
        state_.session.roster.current = step->record;
    // With no current record the first row is selected.
    FillCharacterList(state_.session.roster.current.value_or(0));
    character_.ShowCharacter();
    // The caravan is shown again with the row it had selected.
    items_.ShowCaravan(window_.listSelection(ids::kCaravanList));
}

void MainDialog::StartSettings()
{
    // Flags and recent list are cleared before loading, so whatever the settings do not set stays
    // off and empty.
    state_.settings.flags = 0;
    state_.settings.recent = RecentList{};
    // The placeholder is taken out before the recent entries are built into the menu.
    window_.removeMenuItem(ids::kRecentPlaceholder);
    LoadSettings(state_.stream, state_.settings, state_.session.game, state_.offsets);
    // The backups are set up after the settings load, because the number kept comes from them, or
    // kDefaultBackupsKept when they give none.
    backups_.emplace(DiskFileSystem(), messenger_, BackupFolder(),
                     state_.settings.backups_kept.value_or(kDefaultBackupsKept));
    BuildRecentMenu(state_.settings.recent, recentMenu_);
    const std::optional<std::string> &latest = state_.settings.recent.slots[0];
    // The newest recent file opens at start-up only when AUTORECENT is set and slot 0 holds a
    // path.
    if ((state_.settings.flags & AUTORECENT) && latest) {
        FileCommandContext context = FileContext();
        OpenSnapSave(context, latest);
    }
}

void MainDialog::EnableGameControls()
{
    // Each of these controls is enabled in Shining Force II and disabled in any other game.
    for (int id : kShiningForce2Controls)
        window_.enableControl(id, state_.session.game == GameMode::ShiningForce2);
}

// Gold and caravan lie far behind the records, so a located party may lack
// them: their controls take input only while their bytes lie in the file.
void MainDialog::EnableRosterControls()
{
    const Roster &roster = state_.session.roster;
    window_.enableControl(ids::kGold, roster.gold.has_value());
    // The caravan needs both its list and its count positions, and exists in Shining Force II
    // only.
    const bool caravan = state_.session.game == GameMode::ShiningForce2 &&
                         roster.caravan_list.has_value() && roster.caravan_count.has_value();
    window_.enableControl(ids::kCaravanList, caravan);
    window_.enableControl(ids::kCaravanSetTo, caravan);
}

void MainDialog::SetTypingLimits()
{
    for (const TypingLimit &typing : kTypingLimits)
        window_.setTypingLimit(typing.id, typing.limit);
}

void MainDialog::OpenCommandLineFiles()
{
    for (const std::string &file : ReadEditorArguments(arguments_).files) {
        FileCommandContext context = FileContext();
        OpenSnapSave(context, AbsolutePath(file, startFolder_));
    }
}

void MainDialog::SwitchGame()
{
    // A refusal is shown under the caption "Switch", and the game stays as it was.
    if (const std::optional<std::string> refusal = SwitchRefusal(state_.session)) {
        messenger_.ShowMessage(*refusal, "Switch");
        return;
    }
    state_.session.game = OtherGame(state_.session.game);
    ShowGame();
    LocateAgain();
}

// The title, the name lists and the controls of the current game.
void MainDialog::ShowGame()
{
    UpdateTitle();
    FillNameCombos(window_, state_.session.game);
    EnableGameControls();
}

void MainDialog::ExitEditor()
{
    // Settings are saved before the recent list and default name are cleared.
    SaveSettings(state_.stream, state_.settings, state_.session.game, state_.offsets);
    state_.settings.recent.slots = {};
    state_.settings.default_name.reset();
    // The edits are dropped unsaved; no roster position may outlive the image.
    state_.session.roster.Clear();
    state_.session.image = SaveImage{};
}

// Locates once more when the file would be located on opening it now: after
// the start-up open, and after a switch of the game.
void MainDialog::LocateAgain()
{
    // Nothing happens unless a roster is already located and opening the file now would locate it.
    if (RosterLocated() && LocatesOnOpen(state_.session, state_.offsets, AutoSearch()))
        Locate(false);
}

// Search passes forced as true; the relocation in LocateAgain passes false.
void MainDialog::Locate(bool forced)
{
    const std::string typed = TypedName();
    RosterContext context = MakeRosterContext(typed);
    LocateRoster(context, forced);
}

void MainDialog::PictureDoubleClicked(QPoint clientPoint)
{
    const QWidget *picture = window_.control(ids::kPicture);
    // The picture's top-left corner on screen is made relative to the window frame and lifted 40
    // pixels. For example, a picture at (300, 250) in a frame at (100, 100) gives a target that
    // starts at (200, 110).
    const QRect frame = window_.frameGeometry();
    QRect target(picture->mapToGlobal(QPoint(0, 0)), picture->size());
    target.translate(-frame.left(), -frame.top() - kCaptionAndMenuLift);
    if (!target.contains(clientPoint))
        return;
    // This path does not go through Command, so the Edit menu is refreshed here after the dialog.
    if (RosterLocated()) {
        RunUnknownValuesDialog(&window_, state_);
        UpdateEditCommands();
    } else
        prompter_.showMessage(&window_, kMustLoadFirst, Latin1(kProgramCaption));
}

void MainDialog::FilesDropped(const QStringList &paths)
{
    // Only the first dropped file is opened.
    if (paths.isEmpty())
        return;
    FileCommandContext context = FileContext();
    OpenSnapSave(context, TextToPath(paths.first()));
    // Drops bypass Command as well, so roster controls and edit commands are refreshed here.
    EnableRosterControls();
    UpdateEditCommands();
}

RosterContext MainDialog::MakeRosterContext(const std::string &typedName)
{
    return {.session = state_.session,
            .offsets = state_.offsets,
            .typed_name = typedName,
            .default_name = DefaultName(),
            .view = *this};
}

// File commands go through the backups when they exist, and straight to the disk file system
// before StartSettings has made them.
FileCommandContext MainDialog::FileContext()
{
    return {.session = state_.session,
            .offsets = state_.offsets,
            .default_name = DefaultName(),
            .dialogs = state_.dialogs,
            .host = *this,
            .messenger = messenger_,
            .view = *this,
            .files = backups_ ? static_cast<FileSystem &>(*backups_) : DiskFileSystem()};
}

// Returns a reference into the settings, so the search and file commands see and change the stored
// name itself.
std::string &MainDialog::DefaultName()
{
    // The settings always give a name; a state that never loaded them searches for none.
    if (!state_.settings.default_name)
        state_.settings.default_name.emplace();
    return *state_.settings.default_name;
}

bool MainDialog::RosterLocated() const
{
    return state_.session.roster.Located();
}

void MainDialog::Exit(int, Notification)
{
    // The window closes first; exec() returns 0 once this handler returns. The editor state is
    // then saved and emptied.
    window_.end(0);
    ExitEditor();
}

void MainDialog::NameEdited(int, Notification)
{
    // The character list is refilled, keeping its selected row, only when StoreName returns true.
    if (RosterLocated() && character_.StoreName())
        FillCharacterList(window_.listSelection(ids::kCharacterList));
}

void MainDialog::ClassPicked(int, Notification)
{
    // A class list with no selection stores nothing.
    if (RosterLocated() && window_.listSelection(ids::kClassList) >= 0)
        character_.StoreClass();
}

void MainDialog::ItemPicked(int, Notification notification)
{
    // Only SelChange, which comes from the user, stores anything, and then all four slots are
    // stored.
    if (notification == Notification::SelChange)
        items_.StoreItemSlots();
}

void MainDialog::ItemFlagClicked(int, Notification)
{
    items_.StoreItemSlots();
}

void MainDialog::CharacterPicked(int, Notification notification)
{
    const int selected = window_.listSelection(ids::kCharacterList);
    // A selection made by the program reports nothing; only a user's pick moves the current
    // record.
    if (notification != Notification::SelChange || !RosterLocated() || selected < 0)
        return;
    state_.session.roster.current = selected;
    character_.ShowCharacter();
}

void MainDialog::CaravanEntryPicked(int, Notification notification)
{
    if (notification == Notification::SelChange)
        items_.PickCaravanEntry();
}

void MainDialog::CaravanCodePicked(int, Notification notification)
{
    if (notification == Notification::SelChange)
        items_.SetCaravanEntry();
}

void MainDialog::ByteEdited(int id, Notification)
{
    // While the character panel writes a partner edit, that edit's Change does not write the value
    // back a second time.
    if (RosterLocated() && !state_.sync_guard)
        character_.StoreByteField(id);
}

void MainDialog::WordEdited(int id, Notification)
{
    if (RosterLocated() && !state_.sync_guard)
        character_.StoreWordField(id);
}

// Gold has no partner edit, so sync_guard is not checked.
void MainDialog::GoldEdited(int, Notification)
{
    if (RosterLocated())
        character_.StoreGold();
}

void MainDialog::SearchClicked(int, Notification)
{
    Locate(true);
}

void MainDialog::ContinueClicked(int, Notification)
{
    const std::string typed = TypedName();
    RosterContext context = MakeRosterContext(typed);
    // Continue goes on searching from the typed name, where Search locates from scratch through
    // Locate(true).
    ContinueSearch(context);
}

void MainDialog::AddOffsetClicked(int, Notification)
{
    // Adding an offset needs only an open file, not a located roster.
    if (state_.session.image.path)
        RunAddOffsetDialog(&window_, state_, prompter_);
    else
        prompter_.showMessage(&window_, kMustLoadFirst, Latin1(kProgramCaption));
}

void MainDialog::SpellPicked(int, Notification notification)
{
    if (notification == Notification::SelChange)
        items_.StoreSpellSlots();
}

void MainDialog::RecentChosen(int id, Notification)
{
    // A copy: the open moves the recent list's own text.
    const std::optional<std::string> path =
        state_.settings.recent.slots[std::size_t(id - kFirstRecentCommand)];
    // An empty recent slot does nothing.
    if (!path)
        return;
    FileCommandContext context = FileContext();
    OpenSnapSave(context, path);
}

void MainDialog::OpenChosen(int, Notification)
{
    FileCommandContext context = FileContext();
    OpenSnapSave(context, std::nullopt);
}

void MainDialog::SaveChosen(int, Notification)
{
    FileCommandContext context = FileContext();
    SaveSnapSave(context);
}

void MainDialog::SaveAsChosen(int, Notification)
{
    FileCommandContext context = FileContext();
    SaveSnapSaveAs(context);
}

// Lists the copies kept of the open file, newest first, and loads the one
// chosen as unsaved edits of it.
void MainDialog::RestoreBackupChosen(int, Notification)
{
    const std::optional<std::string> &path = state_.session.image.path;
    // The backup folder comes from the backups when they exist, or from BackupFolder before then.
    const std::optional<std::string> folder = backups_ ? backups_->Folder() : BackupFolder();
    // Nothing happens without an open file path or a backup folder.
    if (!path || !folder)
        return;
    constexpr std::string_view kCaption = "Restore Backup";
    const std::optional<std::vector<Backup>> copies = ListBackups(DiskFileSystem(), *folder, *path);
    // A failed listing and an empty one give the same message.
    if (!copies || copies->empty()) {
        messenger_.ShowMessage("No backups of " + Quoted(*path) + " in " + Quoted(*folder),
                               kCaption);
        return;
    }
    QStringList lines;
    for (const Backup &copy : *copies)
        lines.append(Latin1(BackupSummary(copy)));
    const std::optional<int> chosen =
        prompter_.chooseItem(&window_, Latin1(kCaption),
                             PathToText("Backups of " + Quoted(*path) + ", newest first:"), lines);
    if (!chosen)
        return;
    FileCommandContext context = FileContext();
    // The lines were built in the order of the copies, so the index chosen picks the copy at the
    // same position.
    RestoreBackup(context, (*copies)[std::size_t(*chosen)].path);
    EnableRosterControls();
}

void MainDialog::AboutChosen(int, Notification)
{
    RunAboutDialog(&window_);
}

void MainDialog::ConfigChosen(int, Notification)
{
    RunConfigDialog(&window_, state_, recentMenu_);
}

void MainDialog::SwitchChosen(int, Notification)
{
    SwitchGame();
}

void MainDialog::RevertChosen(int, Notification)
{
    FileCommandContext context = FileContext();
    RevertSnapSave(context);
}

void MainDialog::UndoChosen(int, Notification)
{
    // The step Undo returns shows the record it changed; no step leaves the view as it is.
    ShowStep(state_.session.journal.Undo(state_.session.image.bytes));
}

void MainDialog::RedoChosen(int, Notification)
{
    ShowStep(state_.session.journal.Redo(state_.session.image.bytes));
}

void MainDialog::AffectAllChosen(int id, Notification)
{
    Session &session = state_.session;
    // The repair is applied only when the roster's bytes can be reached; the character is shown
    // again either way.
    if (const auto roster = RosterSpan(session.image, session.roster, session.game))
        ApplyRepair(RepairFor(id), session.game, *roster);
    character_.ShowCharacter();
}

} // namespace tavrel
