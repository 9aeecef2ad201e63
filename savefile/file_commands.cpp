#include "savefile/file_commands.h"

#include "core/hex_text.h"
#include "core/party_check.h"
#include "io/path_ops.h"
#include "savefile/messenger.h"
#include "savefile/roster.h"
#include "savefile/session.h"

#include <algorithm>

namespace tavrel {

namespace {

constexpr std::string_view kFilterDescription = "Sega Genesis snap save";
// The open dialog's default extension; no file name ends in it, so the open
// dialog always starts with "*.*".
constexpr std::string_view kAnyExtension = "*";

void DropTail(std::string &text, std::size_t count)
{
    text.resize(text.size() - std::min(count, text.size()));
}

void Remember(FileDialogMemory &memory, FileDialogResult &chosen)
{
    // The open dialog appends ".*" to a name typed without an extension.
    if (chosen.path.ends_with('*')) {
        DropTail(chosen.path, 2);
        DropTail(chosen.file_name, 2);
    }
    memory.directory = chosen.path;
    DropTail(memory.directory, chosen.file_name.size());
    memory.file_name = chosen.file_name;
}

void LocateAfterOpen(FileCommandContext &context)
{
    if (!LocatesOnOpen(context.session, context.offsets, context.host.AutoSearch())) {
        // The old positions pointed into the buffer the load replaced.
        context.session.roster.Clear();
        return;
    }
    const std::string typed = context.host.TypedName();
    RosterContext roster{.session = context.session,
                         .offsets = context.offsets,
                         .typed_name = typed,
                         .default_name = context.default_name,
                         .view = context.view};
    LocateRoster(roster, false);
}

// Asks before the image is written to path while its located roster does
// not look like a party of the game; true when the write may go ahead. With
// no roster located there is nothing to check.
bool MayWriteRoster(FileCommandContext &context, const std::string &path)
{
    Session &session = context.session;
    const std::optional<std::span<std::uint8_t>> roster =
        RosterSpan(session.image, session.roster, session.game);
    if (!roster)
        return true;
    const PartyCheck check = CheckParty(session.game, *roster);
    if (check.ok())
        return true;
    const std::string question = Quoted(path) + ": the roster at " + Hex(*session.roster.base) +
                                 " is not a " + std::string(GameName(session.game)) + " party (" +
                                 DescribePartyFault(session.game, check) + "). Save anyway?";
    return context.messenger.AskYesNo(question, "Save");
}

// Save As: the chosen file is written without the question about changes on
// disk, under its lock.
void SaveCopy(FileCommandContext &context, const std::string &path)
{
    const std::optional<FileLock> lock = context.files.Lock(path);
    if (!lock) {
        context.messenger.ShowMessage(InUseText(path), "Save");
        return;
    }
    SaveImage &image = context.session.image;
    const FileResult written = WriteImage(image, context.messenger, path, context.files);
    if (!written.ok() || !written.version() || !image.path)
        return;
    // The opened file itself, under another name: it now holds what was saved.
    const std::optional<FileStamp> opened = context.files.StampAt(*image.path);
    if (opened && *opened == written.version()->stamp) {
        image.on_disk = written.version();
        context.session.journal.MarkSaved();
    }
}

} // namespace

std::optional<std::string> ChooseFile(FileDialogMemory &memory, FileHost &host,
                                      std::string_view default_extension,
                                      std::string_view filter_pattern, FileDialogKind kind)
{
    if (!EndsWithText(memory.file_name, default_extension))
        memory.file_name = "*." + std::string(default_extension);
    const FileDialogRequest request{
        .kind = kind,
        .title = kind == FileDialogKind::Open ? "Open File" : "Save File",
        .filter_description = std::string(kFilterDescription),
        .filter_pattern = std::string(filter_pattern),
        .default_extension = std::string(default_extension),
        .directory = memory.directory,
        .file_name = memory.file_name,
    };
    std::optional<FileDialogResult> chosen = host.ShowFileDialog(request);
    if (!chosen)
        return std::nullopt;
    Remember(memory, *chosen);
    return chosen->path;
}

void OpenSnapSave(FileCommandContext &context, std::optional<std::string> path)
{
    if (!path)
        path =
            ChooseFile(context.dialogs, context.host, kAnyExtension, "*.*", FileDialogKind::Open);
    if (path) {
        path = FileToOpen(context.files, *path);
        Session &session = context.session;
        if (LoadImage(session.image, context.messenger, *path).ok()) {
            session.journal = EditJournal();
            context.host.PromoteRecent(*path);
            const GameMode game = GameForOpen(session.image, context.offsets, session.game);
            if (game != session.game)
                context.host.UseGame(game);
            LocateAfterOpen(context);
            context.host.EnableSaveCommands();
            if (const std::optional<std::string> notice = BatteryNotice(session.image))
                context.messenger.ShowMessage(*notice, "Load");
        } else {
            context.host.RemoveRecent(*path);
        }
    }
    context.host.UpdateTitle();
}

// The file is locked against other Tavrel processes from the check to the end
// of the write, so that none can slip a change in between; the write itself
// still refuses a file that an emulator changes while it runs.
void SaveSnapSave(FileCommandContext &context)
{
    // Save is only offered once a file was opened, so there is always a path.
    SaveImage &image = context.session.image;
    if (!image.path)
        return;
    const std::string path = *image.path;
    if (!MayWriteRoster(context, path))
        return;
    const std::optional<FileLock> lock = context.files.Lock(path);
    if (!lock) {
        context.messenger.ShowMessage(InUseText(path), "Save");
        return;
    }
    const DiskCheck disk = CheckOnDisk(context.files, image, path);
    if (disk.changed && !context.messenger.AskYesNo(ChangedOnDiskQuestion(path), "Save"))
        return;
    const FileResult written = WriteImage(image, context.messenger, path, context.files, disk.now);
    if (written.ok()) {
        image.on_disk = written.version();
        context.session.journal.MarkSaved();
    }
}

void RestoreBackup(FileCommandContext &context, const std::string &backup_path)
{
    Session &session = context.session;
    if (!session.image.path)
        return;
    SaveImage restored;
    if (!LoadImage(restored, context.messenger, backup_path, context.files).ok())
        return;
    restored.path = session.image.path;
    restored.on_disk = session.image.on_disk;
    // Of the same length, the copy is one step that Undo takes back.
    if (restored.bytes.size() == session.image.bytes.size())
        session.journal.Record("Restore backup", ChangedBytes(session.image.bytes, restored.bytes));
    else
        session.journal.ReplacedImage();
    session.image = std::move(restored);
    const GameMode game = GameForOpen(session.image, context.offsets, session.game);
    if (game != session.game)
        context.host.UseGame(game);
    LocateAfterOpen(context);
    if (const std::optional<std::string> notice = BatteryNotice(session.image))
        context.messenger.ShowMessage(*notice, "Load");
    context.host.UpdateTitle();
}

void SaveSnapSaveAs(FileCommandContext &context)
{
    const std::string extension =
        FileExtension(context.session.image.path.value_or("")).value_or("");
    const std::optional<std::string> chosen = ChooseFile(context.dialogs, context.host, extension,
                                                         "*." + extension, FileDialogKind::Save);
    if (!chosen || !MayWriteRoster(context, *chosen))
        return;
    SaveCopy(context, *chosen);
    context.host.PromoteRecent(*chosen);
}

void RevertSnapSave(FileCommandContext &context)
{
    const std::optional<std::string> path = context.session.image.path;
    if (!path || !context.session.journal.HasUnsavedEdits())
        return;
    if (context.messenger.AskYesNo("Discard your changes to " + Quoted(*path) + "?", "Revert"))
        OpenSnapSave(context, path);
}

} // namespace tavrel
