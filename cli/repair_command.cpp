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

// What one file's repair leaves to do once the batch is flushed.
struct Outcome
{
    std::string file;
    std::string report;
    std::optional<std::size_t> rename = std::nullopt; // the held rename that puts the file in place
};

std::string Report(const std::string &file, const RepairCommand &command, RepairCounts counts)
{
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
    RepairCounts counts;
    std::string dry_run;
    for (std::size_t base : RepairedRosters(*save, request.location)) {
        const std::vector<ByteChange> changes = RepairRoster(request.repair, *save, base);
        const RepairCounts slot = Count(changes, ProfileFor(save->game).record_size);
        counts.characters += slot.characters;
        counts.bytes += slot.bytes;
        dry_run += DryRunReport(file, changes, base);
    }
    if (request.dry_run)
        return Outcome{.file = file, .report = dry_run};
    Outcome outcome{.file = file, .report = Report(file, CommandFor(request.repair), counts)};
    if (counts.bytes != 0) {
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
