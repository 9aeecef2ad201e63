#include "cli/repair_command.h"

#include "cli/batched_file_system.h"
#include "cli/exit_codes.h"
#include "cli/open_save.h"
#include "cli/read_only_file_system.h"
#include "cli/reason_messenger.h"
#include "savefile/edit_journal.h"
#include "savefile/messenger.h"

#include <algorithm>
#include <array>

namespace tavrel {

namespace {

struct RepairCounts
{
    std::size_t characters = 0;
    std::size_t bytes = 0;
};

constexpr std::array kRepairCommands{
    RepairCommand{.repair = Repair::Heal,
                  .name = "heal",
                  .description = "Heal all: HP and MP back to their maximum",
                  .verb = "healed"},
    RepairCommand{.repair = Repair::Prepare,
                  .name = "prepare",
                  .description = "Prepare to Level: experience 99 for everyone",
                  .verb = "prepared",
                  .tail = " to level"},
    RepairCommand{.repair = Repair::Fix,
                  .name = "fix",
                  .description = "Fix all equipment: no cracked item left",
                  .verb = "mended the equipment of"},
    RepairCommand{.repair = Repair::All,
                  .name = "all",
                  .description = "All of the above: heal, fix and prepare",
                  .verb = "repaired"},
};

const RepairCommand &CommandFor(Repair repair)
{
    return kRepairCommands[static_cast<std::size_t>(repair)];
}

RepairCounts Count(const std::vector<ByteChange> &changes, std::size_t record_size)
{
    RepairCounts counts{.bytes = changes.size()};
    std::optional<std::size_t> last_record;
    for (const ByteChange &change : changes) {
        const std::size_t record = change.offset / record_size;
        if (record != last_record)
            ++counts.characters;
        last_record = record;
    }
    return counts;
}

// The rosters a repair goes over: the located one or, in a battery save
// without --slot, that of every slot the game would load.
std::vector<std::size_t> RepairedRosters(const Session &save, const LocationOptions &location)
{
    const std::optional<BatterySave> &battery = save.image.container.battery;
    if (!battery || location.slot)
        return {*save.roster.base};
    std::vector<std::size_t> bases;
    for (int slot : UsableSlots(*battery))
        bases.push_back(SlotRosterImageOffset(save.game, slot));
    return bases;
}

// Repairs the roster at base; gives the bytes that changed, at their offsets
// from base.
std::vector<ByteChange> RepairRoster(Repair repair, Session &save, std::size_t base)
{
    Roster roster;
    roster.base = base;
    const std::span<std::uint8_t> records = *RosterSpan(save.image, roster, save.game);
    const std::vector<std::uint8_t> before(records.begin(), records.end());
    ApplyRepair(repair, save.game, records);
    return ChangedBytes(before, records);
}

std::string Plural(std::size_t count, std::string_view noun)
{
    return std::to_string(count) + ' ' + std::string(noun) + (count == 1 ? "" : "s");
}

// How many files a batch holds, locked and with their new content waiting,
// before it puts them in place: each lock keeps a file open, and 128 stay
// well within the smallest usual limit of open files (256).
constexpr std::size_t kMaxHeldFiles = 128;

// What one file's repair leaves to do once the batch is flushed.
struct Outcome
{
    std::string file;
    std::optional<FileStamp> identity; // the file locked, to know it when named again
    FileLock lock;                     // held until the new content is in place
    std::string report = {};
    std::optional<std::size_t> rename = std::nullopt; // the held rename that puts the file in place
};

struct Batch
{
    explicit Batch(FileSystem &disk)
        : files(disk)
    {
    }

    BatchedFileSystem files;
    std::vector<Outcome> pending;
};

std::string Report(const std::string &file, const RepairCommand &command, RepairCounts counts)
{
    return file + ": " + std::string(command.verb) + ' ' + Plural(counts.characters, "character") +
           std::string(command.tail) + " (" + Plural(counts.bytes, "byte") + " changed)\n";
}

// "slot.gs0: 10C84: 00 -> 03" for each byte, at its offset in the image.
std::string DryRunReport(const std::string &file, const std::vector<ByteChange> &changes,
                         std::size_t roster_base)
{
    std::string report;
    for (ByteChange change : changes) {
        change.offset += roster_base;
        report += file + ": " + FormatByteChange(change) + '\n';
    }
    return report;
}

// Repairs every roster of the file; the report says what changed, or with
// --dry-run each byte that would.
RepairCounts RepairRosters(const RepairRequest &request, Session &save, std::string &dry_run)
{
    RepairCounts counts;
    for (std::size_t base : RepairedRosters(save, request.location)) {
        const std::vector<ByteChange> changes = RepairRoster(request.repair, save, base);
        const RepairCounts slot = Count(changes, ProfileFor(save.game).record_size);
        counts.characters += slot.characters;
        counts.bytes += slot.bytes;
        if (request.dry_run)
            dry_run += DryRunReport(*save.image.path, changes, base);
    }
    return counts;
}

// The repaired image goes back to disk only when a byte changed. A dry run
// reads the file only, and has no lock.
std::optional<Outcome> RepairFile(const RepairRequest &request, const std::string &file,
                                  const ProgramSettings &settings, Messenger &messenger,
                                  Batch &batch, std::optional<FileLock> lock)
{
    ReadOnlyFileSystem read_only;
    FileSystem &files = request.dry_run ? static_cast<FileSystem &>(read_only) : batch.files;
    std::optional<Session> save =
        OpenSave(file, files, settings, request.location, messenger, lock);
    if (!save || !MayWrite(*save, request.force, messenger))
        return std::nullopt;
    // Read under the lock: the file the path named then is the one locked.
    const std::optional<FileVersion> &read = save->image.on_disk;
    Outcome outcome{.file = file,
                    .identity = read ? std::optional(read->stamp) : std::nullopt,
                    .lock = lock ? std::move(*lock) : FileLock()};
    std::string dry_run;
    const RepairCounts counts = RepairRosters(request, *save, dry_run);
    outcome.report = request.dry_run ? dry_run : Report(file, CommandFor(request.repair), counts);
    if (!request.dry_run && counts.bytes != 0) {
        const std::size_t held = batch.files.HeldRenames();
        if (!WriteSave(*save, messenger, batch.files).ok())
            return std::nullopt;
        // A file written in place holds no rename.
        if (batch.files.HeldRenames() > held)
            outcome.rename = held;
    }
    return outcome;
}

// Puts the held files in place, then reports every file of the batch and lets
// go of their locks. False when any could not be put in place.
bool Flush(Batch &batch, Messenger &messenger, std::ostream &out)
{
    const std::vector<FileResult> renamed = batch.files.Commit();
    bool all_done = true;
    for (const Outcome &outcome : batch.pending) {
        if (outcome.rename && !renamed[*outcome.rename].ok()) {
            const FileResult &result = renamed[*outcome.rename];
            messenger.ShowMessage(WithReason(SaveFailureText(result, outcome.file), result),
                                  "Save");
            all_done = false;
        } else {
            out << outcome.report;
        }
    }
    batch.pending.clear();
    return all_done;
}

bool Holds(const Batch &batch, const std::optional<FileStamp> &file)
{
    return file && std::ranges::any_of(batch.pending, [&](const Outcome &outcome) {
               return outcome.identity && outcome.identity->SameFile(*file);
           });
}

// Locks a file for the batch. One that the batch holds already, named twice
// or once more through a link, is busy to it, or has no lock at all where the
// system offers none: that one is put in place before it is read again. Only
// then does the lock wait for another process.
std::optional<FileLock> LockForBatch(Batch &batch, const std::string &file, Messenger &messenger,
                                     std::ostream &out, bool &all_done)
{
    std::optional<FileLock> lock = batch.files.TryLock(file);
    if (lock && lock->Held())
        return lock;
    if (Holds(batch, batch.files.StampAt(file)))
        all_done = Flush(batch, messenger, out) && all_done;
    return lock ? std::move(lock) : LockForWriting(file, batch.files, messenger);
}

} // namespace

std::span<const RepairCommand> RepairCommands()
{
    return kRepairCommands;
}

int RunRepair(const RepairRequest &request, const ProgramSettings &settings, Messenger &messenger,
              std::ostream &out, FileSystem &disk)
{
    Batch batch(disk);
    bool all_done = true;
    for (const std::string &file : request.files) {
        if (batch.pending.size() >= kMaxHeldFiles)
            all_done = Flush(batch, messenger, out) && all_done;
        std::optional<FileLock> lock;
        if (!request.dry_run && !(lock = LockForBatch(batch, file, messenger, out, all_done))) {
            all_done = false;
            continue;
        }
        std::optional<Outcome> outcome =
            RepairFile(request, file, settings, messenger, batch, std::move(lock));
        if (outcome)
            batch.pending.push_back(std::move(*outcome));
        all_done = outcome.has_value() && all_done;
    }
    all_done = Flush(batch, messenger, out) && all_done;
    return all_done ? kExitOk : kExitFileFailed;
}

} // namespace tavrel
