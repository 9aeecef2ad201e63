#include "cli/open_save.h"

#include "cli/number_text.h"
#include "cli/program_settings.h"
#include "cli/reason_messenger.h"
#include "cli/silent_roster_view.h"
#include "core/party_check.h"
#include "core/version.h"
#include "io/file_system.h"
#include "savefile/messenger.h"

#include <algorithm>

namespace tavrel {

namespace {

std::string Quoted(std::string_view text)
{
    return '"' + std::string(text) + '"';
}

// Why no roster was located, told the way the location went.
std::string LocateProblem(const Session &save, const ProgramSettings &settings,
                          const LocationOptions &options, std::string_view typed_name)
{
    const std::string size = std::to_string(save.image.bytes.size()) + " bytes";
    if (options.offset)
        return "no room for the roster at " + Hex(*options.offset) + " in " + size;
    if (!options.name) {
        const std::int32_t table = LookupOffset(settings.offsets, save.image.path, save.game);
        if (table != -1 && table != 0)
            return "the offset table places the roster at " +
                   Hex(static_cast<std::uint32_t>(table)) + ", which does not fit in " + size;
    }
    if (const auto hit = FindName(ScanRange(save.image), typed_name, 0))
        return "name " + Quoted(typed_name) + " found at " + Hex(*hit) +
               ", too close to the end for a roster";
    return "name " + Quoted(typed_name) + " not found";
}

// The game a file is read as. A battery save names its own, which --game
// cannot change (said so when it tries); without --game, a file whose format
// tells where the roster is is read as the game whose party stands there, the
// start-up game first. Says so when that is not the start-up game.
GameMode GameFor(const Session &save, const ProgramSettings &settings,
                 const LocationOptions &options, Messenger &messenger)
{
    if (const std::optional<GameMode> named = GameOf(save.image.container)) {
        const std::string game(GameName(*named));
        if (options.game && *options.game != *named)
            messenger.ShowMessage(*save.image.path + ": is a " + game +
                                      " battery save, so it is read as " + game,
                                  kProgramCaption);
        return *named;
    }
    if (options.game)
        return *options.game;
    if (options.offset || options.name)
        return settings.game;
    const GameMode game = GameByFormat(save.image, settings.game);
    if (game != settings.game)
        messenger.ShowMessage(*save.image.path + ": holds a " + std::string(GameName(game)) +
                                  " party, so it is read as " + std::string(GameName(game)),
                              kProgramCaption);
    return game;
}

// Places the roster at a battery save's slot; false, with the reason told,
// when the file has no such slot that the game would load.
bool LocateSlot(RosterContext &context, int slot, Messenger &messenger)
{
    const Session &save = context.session;
    const std::optional<BatterySave> &battery = save.image.container.battery;
    const std::string path = *save.image.path;
    if (!battery) {
        messenger.ShowMessage(path + ": --slot needs a battery save", kProgramCaption);
        return false;
    }
    const std::vector<int> usable = UsableSlots(*battery);
    if (std::find(usable.begin(), usable.end(), slot) == usable.end()) {
        messenger.ShowMessage(path + ": slot " + std::to_string(slot) +
                                  " is not one the game would load",
                              kProgramCaption);
        return false;
    }
    return SetRosterBase(context, SlotRosterImageOffset(save.game, slot));
}

} // namespace

std::optional<Session> OpenSave(const std::string &path, FileSystem &files,
                                const ProgramSettings &settings, const LocationOptions &options,
                                Messenger &messenger, const std::optional<FileLock> &locked)
{
    Session save;
    ReasonMessenger told(messenger);
    const FileResult loaded = locked ? LoadImage(save.image, told, path, files, *locked)
                                     : LoadImage(save.image, told, path, files);
    if (!told.Tell(loaded).ok())
        return std::nullopt;
    save.game = GameFor(save, settings, options, messenger);
    if (const std::optional<std::string> notice = BatteryNotice(save.image)) {
        messenger.ShowMessage(path + ": " + *notice, kProgramCaption);
        // With no saved game there is no party to look at or change.
        if (!FirstSlotRoster(*save.image.container.battery))
            return std::nullopt;
    }
    const std::string typed_name = options.name.value_or(settings.default_name);
    // A search may adopt the typed name as the default; the copy keeps that
    // from reaching anything the command line would save.
    std::string default_name = settings.default_name;
    SilentRosterView view;
    RosterContext context{.session = save,
                          .offsets = settings.offsets,
                          .typed_name = typed_name,
                          .default_name = default_name,
                          .view = view};
    if (options.slot) {
        if (!LocateSlot(context, *options.slot, messenger))
            return std::nullopt;
    } else if (options.offset) {
        SetRosterBase(context, static_cast<std::size_t>(*options.offset));
    } else {
        LocateRoster(context, options.name.has_value());
    }
    if (!save.roster.Located()) {
        messenger.ShowMessage(path + ": " + LocateProblem(save, settings, options, typed_name),
                              kProgramCaption);
        return std::nullopt;
    }
    return save;
}

std::optional<FileLock> LockForWriting(const std::string &path, FileSystem &files,
                                       Messenger &messenger)
{
    std::optional<FileLock> lock = files.Lock(path);
    if (!lock)
        messenger.ShowMessage(InUseText(path), "Save");
    return lock;
}

bool MayWrite(Session &save, bool force, Messenger &messenger)
{
    // OpenSave has told why; no --force makes the game keep such a file.
    const std::optional<BatterySave> &battery = save.image.container.battery;
    if (battery && battery->unwritable)
        return false;
    if (force)
        return true;
    const std::optional<std::span<std::uint8_t>> roster =
        RosterSpan(save.image, save.roster, save.game);
    const PartyCheck check = CheckParty(save.game, roster.value_or(std::span<std::uint8_t>()));
    if (check.ok())
        return true;
    messenger.ShowMessage(*save.image.path + ": not a " + std::string(GameName(save.game)) +
                              " party: " + DescribePartyFault(save.game, check) +
                              " (--force writes anyway)",
                          kProgramCaption);
    return false;
}

FileResult WriteSave(const Session &save, Messenger &messenger, FileSystem &files)
{
    ReasonMessenger told(messenger);
    const std::string &path = *save.image.path;
    // The file must still hold the bytes read, not only keep its stamp: an
    // emulator's rewrite in place may keep the length, and a coarse clock or
    // a tool that sets the time back the time.
    return told.Tell(save.image.on_disk
                         ? WriteImage(save.image, told, path, files, *save.image.on_disk)
                         : WriteImage(save.image, told, path, files));
}

} // namespace tavrel
