#include "cli/repair_command.h"

#include "cli/batched_file_system.h"
#include "cli/byte_change.h"
#include "cli/exit_codes.h"
#include "cli/open_save.h"
#include "cli/stderr_messenger.h"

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

// What one file's repair leaves to do once the batch is flushed.
struct Outcome
{
    std::string file;
    std::string report;
    std::optional<std::size_t> rename = std::nullopt; // the held rename that puts the file in place
};

std::string Report(const std::string &file, const RepairCommand &command,
                   const std::vector<ByteChange> &changes, GameMode game)
{
    const RepairCounts counts = Count(changes, ProfileFor(game).record_size);
    return file + ": " + std::string(command.verb) + ' ' + Plural(counts.characters, "character") +
           std::string(command.tail) + " (" + Plural(counts.bytes, "byte") + " changed)\n";
}

// "slot.gs0: 10C84: 00 -> 03" for each byte, at its offset in the file.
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

// The repaired image goes back to disk only when a byte changed.
std::optional<Outcome> RepairFile(const RepairRequest &request, const std::string &file,
                                  const ProgramSettings &settings, StderrMessenger &messenger,
                                  BatchedFileSystem &files)
{
    const SaveAccess access = request.dry_run ? SaveAccess::ReadOnly : SaveAccess::ReadWrite;
    std::optional<Session> save = OpenSave(file, access, settings, request.location, messenger);
    if (!save)
        return std::nullopt;
    const std::span<std::uint8_t> roster = *RosterSpan(save->image, save->roster, save->game);
    const std::vector<std::uint8_t> before(roster.begin(), roster.end());
    ApplyRepair(request.repair, save->game, roster);
    const std::vector<ByteChange> changes = ChangedBytes(before, roster);
    if (request.dry_run)
        return Outcome{.file = file, .report = DryRunReport(file, changes, *save->roster.base)};
    Outcome outcome{.file = file,
                    .report = Report(file, CommandFor(request.repair), changes, save->game)};
    if (!changes.empty()) {
        outcome.rename = files.HeldRenames();
        if (!WriteSave(*save, messenger, files))
            return std::nullopt;
    }
    return outcome;
}

} // namespace

std::span<const RepairCommand> RepairCommands()
{
    return kRepairCommands;
}

int RunRepair(const RepairRequest &request, const ProgramSettings &settings,
              StderrMessenger &messenger, std::ostream &out)
{
    BatchedFileSystem disk;
    std::vector<Outcome> outcomes;
    bool all_done = true;
    for (const std::string &file : request.files) {
        std::optional<Outcome> outcome = RepairFile(request, file, settings, messenger, disk);
        if (outcome)
            outcomes.push_back(std::move(*outcome));
        all_done = outcome.has_value() && all_done;
    }
    // A file is reported repaired only once it is in place on the disk.
    const std::vector<bool> renamed = disk.Commit();
    for (const Outcome &outcome : outcomes) {
        if (outcome.rename && !renamed[*outcome.rename]) {
            messenger.ShowMessage("Error Saving '" + outcome.file + "'", "Save");
            all_done = false;
        } else {
            out << outcome.report;
        }
    }
    return all_done ? kExitOk : kExitFileFailed;
}
