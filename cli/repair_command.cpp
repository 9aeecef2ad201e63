#include "cli/repair_command.h"

#include "cli/batched_file_system.h"
#include "cli/byte_change.h"
#include "cli/exit_codes.h"
#include "cli/open_save.h"
#include "savefile/messenger.h"

#include <algorithm>
#include <array>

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

std::string Report(const std::string &file, const RepairCommand &command,
                   const std::vector<ByteChange> &changes, GameMode game)
{
    const RepairCounts counts = Count(changes, ProfileFor(game).record_size);
    return file + ": " + std::string(command.verb) + ' ' + Plural(counts.characters, "character") +
           std::string(command.tail) + " (" + Plural(counts.bytes, "byte") + " changed)\n";
}

// The repaired image goes back to disk only when a byte changed.
std::optional<Outcome> RepairFile(const RepairRequest &request, const std::string &file,
                                  const ProgramSettings &settings, Messenger &messenger,
                                  Batch &batch)
{
    std::optional<FileLock> lock = LockForWriting(file, batch.files, messenger);
    if (!lock)
        return std::nullopt;
    // Taken under the lock: the file the path names now is the one locked.
    Outcome outcome{.file = file, .identity = batch.files.StampAt(file), .lock = std::move(*lock)};
    std::optional<Session> save =
        OpenSave(file, batch.files, settings, request.location, messenger);
    if (!save || !MayWrite(*save, request.force, messenger))
        return std::nullopt;
    const std::span<std::uint8_t> roster = *RosterSpan(save->image, save->roster, save->game);
    const std::vector<std::uint8_t> before(roster.begin(), roster.end());
    ApplyRepair(request.repair, save->game, roster);
    const std::vector<ByteChange> changes = ChangedBytes(before, roster);
    outcome.report = Report(file, CommandFor(request.repair), changes, save->game);
    if (!changes.empty()) {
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
            messenger.ShowMessage(SaveFailureText(renamed[*outcome.rename], outcome.file), "Save");
            all_done = false;
        } else {
            out << outcome.report;
        }
    }
    batch.pending.clear();
    return all_done;
}

// A file named twice, or once more through a link, is locked by the batch
// already: it is put in place before it is read again.
bool Holds(const Batch &batch, const std::optional<FileStamp> &file)
{
    return file && std::ranges::any_of(batch.pending, [&](const Outcome &outcome) {
               return outcome.identity && outcome.identity->SameFile(*file);
           });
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
        if (batch.pending.size() >= kMaxHeldFiles || Holds(batch, batch.files.StampAt(file)))
            all_done = Flush(batch, messenger, out) && all_done;
        std::optional<Outcome> outcome = RepairFile(request, file, settings, messenger, batch);
        if (outcome)
            batch.pending.push_back(std::move(*outcome));
        all_done = outcome.has_value() && all_done;
    }
    all_done = Flush(batch, messenger, out) && all_done;
    return all_done ? kExitOk : kExitFileFailed;
}
