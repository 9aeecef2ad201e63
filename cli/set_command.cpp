/*
 * Carries out the set command in a fixed order: every FIELD=VALUE is parsed and the character
 * index is range-checked before any file is touched, then the file is locked (unless dry run) and
 * opened, and the values are parsed again if the file turned out to be another game. The character
 * is then found, the assignments are applied one at a time with a party check after each, and the
 * result is compared with a snapshot taken before them. A dry run prints those byte changes;
 * otherwise the changed file is written and the count is printed.
 */
#include "cli/set_command.h"

#include "cli/assignment.h"
#include "cli/exit_codes.h"
#include "cli/number_text.h"
#include "cli/open_save.h"
#include "cli/program_settings.h"
#include "cli/read_only_file_system.h"
#include "core/character_record.h"
#include "core/party_check.h"
#include "core/record_layout.h"
#include "core/version.h"
#include "io/file_system.h"
#include "savefile/edit_journal.h"
#include "savefile/messenger.h"
#include "savefile/roster.h"

#include <vector>

namespace tavrel {

namespace {

bool AllDigits(std::string_view text)
{
    // An empty string is not all digits, so an empty character goes to the name search rather than
    // to ParseNumber.
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

std::optional<std::vector<Assignment>> ParseAll(const SetRequest &request, GameMode game,
                                                Messenger &messenger)
{
    std::vector<Assignment> assignments;
    // Parsing goes on after a failure, so every bad assignment is shown in one run, not just the
    // first.
    bool all_good = true;
    for (const std::string &text : request.assignments) {
        std::string problem;
        if (auto assignment = ParseAssignment(text, game, problem)) {
            assignments.push_back(std::move(*assignment));
        } else {
            messenger.ShowMessage(problem, kProgramCaption);
            all_good = false;
        }
    }
    return all_good ? std::optional(std::move(assignments)) : std::nullopt;
}

// A number names a record by index; anything else, the first record with that name.
std::optional<int> FindCharacter(Session &save, const std::string &character)
{
    // RunSet has already passed this text through ValidIndex, so the number parses and is below
    // kRosterCount here; a character whose name is all digits can only be reached by its index.
    if (AllDigits(character))
        return static_cast<int>(*ParseNumber(character));
    // Names are compared exactly with the bytes ReadName returns, with no trimming or case
    // folding, and the lowest matching index wins.
    for (int index = 0; index < kRosterCount; ++index) {
        if (ReadName(*RecordSpan(save.image, save.roster, save.game, index)) == character)
            return index;
    }
    return std::nullopt;
}

// Why the roster no longer looks like a party of the game; empty while it does.
std::string PartyProblem(Session &save)
{
    const std::optional<std::span<std::uint8_t>> roster =
        RosterSpan(save.image, save.roster, save.game);
    // A roster that cannot be spanned is checked as an empty span, so CheckParty and
    // DescribePartyFault decide how that is worded.
    return DescribePartyFault(save.game,
                              CheckParty(save.game, roster.value_or(std::span<std::uint8_t>())));
}

// Each assignment in turn. Unless forced, one after which the roster would no
// longer look like a party is refused by its field: once written, every later
// write to the file would need --force.
bool ApplyAll(Session &save, int character, const SetRequest &request,
              const std::vector<Assignment> &assignments, Messenger &messenger)
{
    for (std::size_t i = 0; i < assignments.size(); ++i) {
        std::string problem;
        if (!ApplyAssignment(save, character, assignments[i], problem)) {
            messenger.ShowMessage(*save.image.path + ": " + problem, kProgramCaption);
            // Earlier assignments stay applied in memory, but RunSet returns without writing, so
            // the file on disk is unchanged.
            return false;
        }
        // The check runs after each assignment, not only at the end, so the refusal names the
        // first field that broke the party; with force it is skipped entirely.
        const std::string fault = request.force ? std::string() : PartyProblem(save);
        if (!fault.empty()) {
            // ParseAll only succeeds when every text parsed, so its vector has one entry per text
            // in the same order and index i names this assignment's text; "hp_now=5" is reported
            // as "hp_now".
            const std::string &text = request.assignments[i];
            messenger.ShowMessage(*save.image.path + ": " + text.substr(0, text.find('=')) +
                                      ": the roster would no longer be a " +
                                      std::string(GameName(save.game)) + " party: " + fault +
                                      " (--force writes anyway)",
                                  kProgramCaption);
            return false;
        }
    }
    return true;
}

bool ValidIndex(const std::string &character)
{
    const auto index = ParseNumber(character);
    // True for any name; for digits only when the number parses and is below kRosterCount, so "29"
    // passes and "30" fails.
    return !AllDigits(character) || (index && *index < static_cast<std::uint32_t>(kRosterCount));
}

} // namespace

int RunSet(const SetRequest &request, const ProgramSettings &settings, Messenger &messenger,
           std::ostream &out, FileSystem &files)
{
    // A game given with the location options wins over the program's default.
    const GameMode game = request.location.game.value_or(settings.game);
    const auto assignments = ParseAll(request, game, messenger);
    // The index is checked even when parsing failed, so both kinds of usage error are reported
    // together.
    const bool valid_index = ValidIndex(request.character);
    if (!valid_index)
        messenger.ShowMessage("character " + request.character + " is not 0 to 29",
                              kProgramCaption);
    if (!assignments || !valid_index)
        return kExitUsage;

    std::optional<FileLock> lock;
    // The lock is taken before OpenSave reads the file and is handed to it, so the read and the
    // later write happen under one lock; a dry run takes none.
    if (!request.dry_run && !(lock = LockForWriting(request.file, files, messenger)))
        return kExitFileFailed;
    ReadOnlyFileSystem read_only;
    // A dry run reads through a ReadOnlyFileSystem, so nothing on the disk can change.
    std::optional<Session> save = OpenSave(request.file, request.dry_run ? read_only : files,
                                           settings, request.location, messenger, lock);
    if (!save || !MayWrite(*save, request.force, messenger))
        return kExitFileFailed;
    // The file may be read as another game than the one named up front: its
    // values are that game's names.
    const std::optional<std::vector<Assignment>> in_game =
        save->game == game ? assignments : ParseAll(request, save->game, messenger);
    if (!in_game)
        return kExitUsage;
    const std::optional<int> character = FindCharacter(*save, request.character);
    if (!character) {
        messenger.ShowMessage(request.file + ": no character named \"" + request.character + '"',
                              kProgramCaption);
        return kExitFileFailed;
    }
    // Taken before any assignment, so Changes reports every byte that differs afterwards,
    // whichever assignment set it.
    const KeptBytes before = KeepParty(*save);
    if (!ApplyAll(*save, *character, request, *in_game, messenger))
        return kExitFileFailed;
    const std::vector<ByteChange> changes = before.Changes(save->image.bytes);
    // A dry run exits with success even when no byte would change, printing nothing.
    if (request.dry_run) {
        for (const ByteChange &change : changes)
            out << FormatByteChange(change) << '\n';
        return kExitOk;
    }
    // With no changed byte the file is not written, yet "0 bytes changed" is still printed.
    if (!changes.empty() && !WriteSave(*save, messenger, files).ok())
        return kExitFileFailed;
    out << request.file << ": " << changes.size() << (changes.size() == 1 ? " byte" : " bytes")
        << " changed\n";
    return kExitOk;
}

} // namespace tavrel
