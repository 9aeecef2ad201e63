/*
 * Holds every dialog layout as compile-time data in the form a resource script would give it.
 * Small constexpr makers fill a ControlTemplate each, each dialog's controls sit in a static
 * array, and Dialog wraps such an array with an identifier, caption and size. kTemplates gathers
 * the five dialogs. FindDialogTemplate and DialogTemplates are the only ways out, and both hand
 * out pointers or views into that static table, which lasts for the whole run.
 */
#include "resources/dialog_templates.h"

#include "resources/control_ids.h"
#include "resources/menu_templates.h"

#include <algorithm>
#include <array>

namespace tavrel {

namespace {

// Makers that read like the lines of a resource script.

constexpr ControlTemplate Control(int id, ControlKind kind, std::string_view text, int x, int y,
                                  int w, int h, unsigned flags = 0,
                                  std::string_view accessible = {}, int picture = 0)
{
    // Every field is set on a default-built ControlTemplate, which keeps this usable in the
    // constexpr arrays below. Arguments left out keep their defaults: no flags, an empty
    // accessible name and picture 0.
    ControlTemplate control;
    control.id = id;
    control.kind = kind;
    control.text = text;
    control.x = x;
    control.y = y;
    control.w = w;
    control.h = h;
    control.flags = flags;
    control.accessible = accessible;
    control.picture = picture;
    return control;
}

constexpr ControlTemplate Text(std::string_view text, int x, int y, int w, int h)
{
    // Plain text takes kStaticId and no accessible name, so its own text is what it is known by.
    return Control(kStaticId, ControlKind::StaticText, text, x, y, w, h);
}

constexpr ControlTemplate TextLine(int id, int x, int y, int w, int h, std::string_view accessible)
{
    // A TextLine has an id but no text, unlike Text. Its accessible name is the only name it has
    // until something sets its text through that id.
    return Control(id, ControlKind::StaticText, {}, x, y, w, h, 0, accessible);
}

constexpr ControlTemplate Group(std::string_view text, int x, int y, int w, int h,
                                std::string_view accessible = {})
{
    // Group boxes are never looked up by id. An empty caption, as for the kills and defeats group,
    // needs the accessible argument to give the group a name.
    return Control(kStaticId, ControlKind::GroupBox, text, x, y, w, h, 0, accessible);
}

// Edit leaves kDigitsOnly off unless the caller passes it, so the name field and the offset
// dialog's fields accept any characters.
constexpr ControlTemplate Edit(int id, int x, int y, int w, int h, std::string_view accessible,
                               unsigned flags = 0)
{
    // Edits, drop-down lists and list boxes carry no text, so their accessible name is their only
    // label.
    return Control(id, ControlKind::Edit, {}, x, y, w, h, flags, accessible);
}

constexpr ControlTemplate Digits(int id, int x, int y, int w, int h, std::string_view accessible,
                                 unsigned flags = 0)
{
    // kDigitsOnly is added to whatever flags the caller gives. Digits with kHidden gives 1 | 2 =
    // 3, as the hidden byte edits do.
    return Edit(id, x, y, w, h, accessible, flags | kDigitsOnly);
}

constexpr ControlTemplate Combo(int id, int x, int y, int w, int h, std::string_view accessible)
{
    return Control(id, ControlKind::DropDownList, {}, x, y, w, h, 0, accessible);
}

constexpr ControlTemplate List(int id, int x, int y, int w, int h, std::string_view accessible)
{
    return Control(id, ControlKind::ListBox, {}, x, y, w, h, 0, accessible);
}

constexpr ControlTemplate Check(int id, std::string_view text, int x, int y, int w, int h,
                                std::string_view accessible = {}, unsigned flags = 0)
{
    // The flags come after the accessible name, so a caller that wants kMultiLine passes {} for
    // the name, as the configuration dialog does.
    return Control(id, ControlKind::CheckBox, text, x, y, w, h, flags, accessible);
}

constexpr ControlTemplate Button(int id, std::string_view text, int x, int y, int w, int h,
                                 unsigned flags = 0)
{
    // Buttons take no accessible name; their text names them.
    return Control(id, ControlKind::PushButton, text, x, y, w, h, flags);
}

// The picture resource comes before the position. In Picture(ids::kPicture, 171, 220, 5, 118, 226,
// ...) the resource is 171 and the frame starts at x 220, y 5, and is 118 by 226 units, just right
// of the line at x 220 that the other main controls stay left of.
constexpr ControlTemplate Picture(int id, int picture, int x, int y, int w, int h,
                                  std::string_view accessible, unsigned flags = 0)
{
    // The picture resource is separate from id, so the same resource can sit in more than one
    // dialog under kStaticId, as the emblem in About and Configuration does.
    return Control(id, ControlKind::Picture, {}, x, y, w, h, flags, accessible, picture);
}

// Main editor window. Everything but the picture lives left of x 220; the
// character group sits in the middle with kills and gold to its left, and the
// caravan, magic and item groups share the bottom band. Controls are listed in
// the order Tab visits them.
constexpr std::array kMainControls{
    Group("Enter the name of your main character(same case)", 3, 2, 212, 28),
    Edit(ids::kSearchName, 8, 13, 48, 12, "Search name"),
    Button(ids::kSearch, "Search", 60, 12, 44, 14),
    Button(ids::kContinue, "Continue", 108, 12, 44, 14),
    Button(ids::kAddOffset, "Add Offset", 156, 12, 54, 14),
    Text("Character", 5, 35, 34, 8),
    Combo(ids::kCharacterList, 40, 33, 80, 12, "Character list"),
    Check(ids::kSyncValues, "Sync values", 128, 34, 60, 10),

    Group("", 3, 47, 60, 40, "Kills and defeats"),
    Text("Kills:", 8, 59, 25, 8),
    Digits(ids::kKills, 34, 57, 24, 12, "Kills"),
    Text("Defeat:", 8, 73, 25, 8),
    Digits(ids::kDefeats, 34, 71, 24, 12, "Defeats"),
    Group("Gold", 3, 90, 60, 28),
    Digits(ids::kGold, 8, 101, 50, 12, "Gold"),

    Group("Character", 66, 47, 152, 87),
    Text("Name:", 71, 59, 22, 8),
    Edit(ids::kName, 94, 57, 44, 12, "Name"),
    Text("Class:", 142, 59, 21, 8),
    Combo(ids::kClassList, 164, 57, 50, 12, "Class"),
    Text("LV", 71, 82, 16, 8),
    Digits(ids::kLevel, 88, 80, 20, 12, "Level"),
    Text("HP", 71, 95, 16, 8),
    Digits(ids::kHpMax, 88, 93, 22, 12, "HP maximum"),
    Text(" / ", 110, 95, 7, 8),
    Digits(ids::kHpNow, 117, 93, 22, 12, "HP now"),
    Text("MP", 71, 108, 16, 8),
    Digits(ids::kMpMax, 88, 106, 22, 12, "MP maximum"),
    Text(" / ", 110, 108, 7, 8),
    Digits(ids::kMpNow, 117, 106, 22, 12, "MP now"),
    Text("EXP", 71, 121, 16, 8),
    Digits(ids::kExp, 88, 119, 20, 12, "Experience"),
    Text("Base / Modified", 160, 71, 54, 8),
    Text("ATT", 143, 82, 16, 8),
    Digits(ids::kAttBase, 160, 80, 22, 12, "ATT base"),
    Text(" / ", 182, 82, 7, 8),
    Digits(ids::kAttMod, 189, 80, 22, 12, "ATT modified"),
    Text("DEF", 143, 95, 16, 8),
    Digits(ids::kDefBase, 160, 93, 22, 12, "DEF base"),
    Text(" / ", 182, 95, 7, 8),
    Digits(ids::kDefMod, 189, 93, 22, 12, "DEF modified"),
    Text("AGI", 143, 108, 16, 8),
    Digits(ids::kAgiBase, 160, 106, 22, 12, "AGI base"),
    Text(" / ", 182, 108, 7, 8),
    Digits(ids::kAgiMod, 189, 106, 22, 12, "AGI modified"),
    Text("MOV", 143, 121, 16, 8),
    Digits(ids::kMovBase, 160, 119, 22, 12, "MOV base"),
    Text(" / ", 182, 121, 7, 8),
    Digits(ids::kMovMod, 189, 119, 22, 12, "MOV modified"),

    // The bottom band, right to left so that Tab reaches a character's items
    // and spells before the party's caravan. Widths fit the widest names at the
    // desktop font: every item and spell name, the spell levels, and the usual
    // caravan goods ("Medical Herb", "Healing Seed").
    Group("Item", 134, 137, 84, 101),
    Combo(ids::kItemList, 136, 148, 80, 12, "Item slot 1"),
    Check(ids::kEquipped, "Equipped", 136, 160, 42, 10, "Equipped, item slot 1"),
    Check(ids::kCracked, "Cracked", 178, 160, 38, 10, "Cracked, item slot 1"),
    Combo(ids::kItemList + 1, 136, 170, 80, 12, "Item slot 2"),
    Check(ids::kEquipped + 1, "Equipped", 136, 182, 42, 10, "Equipped, item slot 2"),
    Check(ids::kCracked + 1, "Cracked", 178, 182, 38, 10, "Cracked, item slot 2"),
    Combo(ids::kItemList + 2, 136, 192, 80, 12, "Item slot 3"),
    Check(ids::kEquipped + 2, "Equipped", 136, 204, 42, 10, "Equipped, item slot 3"),
    Check(ids::kCracked + 2, "Cracked", 178, 204, 38, 10, "Cracked, item slot 3"),
    Combo(ids::kItemList + 3, 136, 214, 80, 12, "Item slot 4"),
    Check(ids::kEquipped + 3, "Equipped", 136, 226, 42, 10, "Equipped, item slot 4"),
    Check(ids::kCracked + 3, "Cracked", 178, 226, 38, 10, "Cracked, item slot 4"),

    Group("Magic", 67, 137, 66, 101),
    Combo(ids::kSpellList, 69, 148, 41, 12, "Spell slot 1"),
    Combo(ids::kSpellLevelList, 111, 148, 20, 12, "Spell level 1"),
    Combo(ids::kSpellList + 1, 69, 170, 41, 12, "Spell slot 2"),
    Combo(ids::kSpellLevelList + 1, 111, 170, 20, 12, "Spell level 2"),
    Combo(ids::kSpellList + 2, 69, 192, 41, 12, "Spell slot 3"),
    Combo(ids::kSpellLevelList + 2, 111, 192, 20, 12, "Spell level 3"),
    Combo(ids::kSpellList + 3, 69, 214, 41, 12, "Spell slot 4"),
    Combo(ids::kSpellLevelList + 3, 111, 214, 20, 12, "Spell level 4"),

    Group("Caravan Inventory", 3, 137, 62, 101),
    Text("List", 5, 149, 30, 8),
    Combo(ids::kCaravanList, 5, 158, 58, 12, "Caravan list"),
    Text("Set To", 5, 176, 30, 8),
    Combo(ids::kCaravanSetTo, 5, 185, 58, 12, "Set caravan item to"),

    Picture(ids::kPicture, 171, 220, 5, 118, 226, "Unknown force values, double-click", kBorder),
};

// Besides OK, only the version line has an id of its own. OK is the default button, so Enter gives
// kOk, one of the two commands every dialog ends on.
constexpr std::array kAboutControls{
    Picture(kStaticId, 163, 7, 7, 43, 38, "Tavrel emblem"),
    TextLine(ids::kVersionLine, 57, 7, 127, 8, "Program version"),
    Text("This editor edits BOTH Shining Force and Shining Force II snap saves from a "
         "multitude of different emulators... People said I was crazy, well I showed them! "
         "Mua hahaha!",
         57, 19, 127, 46),
    Button(ids::kOk, "OK", 134, 68, 50, 14, kDefaultButton),
};

// The two long check boxes are kMultiLine and 20 and 21 units tall, so their text wraps within
// their width instead of running past it.
constexpr std::array kConfigControls{
    Check(ids::kAutoRecentBox, "Auto load most recent file on startup", 3, 3, 128, 8),
    Button(ids::kClearRecent, "Clear recent list", 3, 15, 79, 14),
    Check(ids::kAutoSearchBox, "Perform search with default name on startup if no file offset.", 3,
          30, 117, 20, {}, kMultiLine),
    Check(ids::kSwitchCheckBox, "Start Tavrel in the last used mode (SF/SF2)", 3, 52, 124, 21, {},
          kMultiLine),
    Button(ids::kOk, "OK", 155, 75, 44, 14, kDefaultButton),
    Picture(kStaticId, 163, 135, 3, 43, 38, "Tavrel emblem"),
};

// Three rows of byte edits; the last one and a half rows are never shown.
constexpr std::array kUnknownValuesControls{
    Combo(ids::kRawCharacterList, 5, 5, 60, 12, "Character list"),
    Digits(ids::kFirstRawEdit, 5, 20, 20, 12, "Unknown value 1"),
    Digits(ids::kFirstRawEdit + 1, 30, 20, 20, 12, "Unknown value 2"),
    Digits(ids::kFirstRawEdit + 2, 55, 20, 20, 12, "Unknown value 3"),
    Digits(ids::kFirstRawEdit + 3, 80, 20, 20, 12, "Unknown value 4"),
    Digits(ids::kFirstRawEdit + 4, 105, 20, 20, 12, "Unknown value 5"),
    Digits(ids::kFirstRawEdit + 5, 130, 20, 20, 12, "Unknown value 6"),
    Digits(ids::kFirstRawEdit + 6, 155, 20, 20, 12, "Unknown value 7"),
    Digits(ids::kFirstRawEdit + 7, 180, 20, 20, 12, "Unknown value 8"),
    Digits(ids::kFirstRawEdit + 8, 5, 36, 20, 12, "Unknown value 9"),
    Digits(ids::kFirstRawEdit + 9, 30, 36, 20, 12, "Unknown value 10"),
    Digits(ids::kFirstRawEdit + 10, 55, 36, 20, 12, "Unknown value 11"),
    Digits(ids::kFirstRawEdit + 11, 80, 36, 20, 12, "Unknown value 12"),
    Digits(ids::kFirstRawEdit + 12, 105, 36, 20, 12, "Unknown value 13"),
    Digits(ids::kFirstRawEdit + 13, 130, 36, 20, 12, "Unknown value 14"),
    Digits(ids::kFirstRawEdit + 14, 155, 36, 20, 12, "Unknown value 15"),
    Digits(ids::kFirstRawEdit + 15, 180, 36, 20, 12, "Unused value 16", kHidden),
    Digits(ids::kFirstRawEdit + 16, 5, 50, 20, 12, "Unused value 17", kHidden),
    Digits(ids::kFirstRawEdit + 17, 30, 50, 20, 12, "Unused value 18", kHidden),
    Digits(ids::kFirstRawEdit + 18, 55, 50, 20, 12, "Unused value 19", kHidden),
    Digits(ids::kFirstRawEdit + 19, 80, 50, 20, 12, "Unused value 20", kHidden),
    Digits(ids::kFirstRawEdit + 20, 105, 50, 20, 12, "Unused value 21", kHidden),
    Digits(ids::kFirstRawEdit + 21, 130, 50, 20, 12, "Unused value 22", kHidden),
    Digits(ids::kFirstRawEdit + 22, 155, 50, 20, 12, "Unused value 23", kHidden),
    Digits(ids::kFirstRawEdit + 23, 180, 50, 20, 12, "Unused value 24", kHidden),
};

// Add uses id 3 and Cancel uses kExit, so Esc and the close box end the dialog the same way Cancel
// does.
constexpr std::array kAddOffsetControls{
    Text("The current file extension and offset should appear below.  By clicking Add you will "
         "add the current file extension and offset to the offset list which will be saved.  "
         "You can use the wildcard '*' in the extension if say the file type could be ks1 and "
         "ks2.",
         5, 0, 220, 35),
    Text("Make sure you are saving an offset for the correct game(ie. if you are saving a "
         "Shining Force II offset then be sure that this window says Shining Force II).",
         7, 42, 223, 31),
    Group("Extension", 7, 78, 40, 25),
    Edit(ids::kOffsetExtension, 12, 88, 30, 12, "Extension"),
    Group("Offset in Hex", 52, 78, 55, 25),
    Edit(ids::kOffsetHex, 57, 88, 45, 12, "Offset in Hex"),
    Button(ids::kAdd, "Add", 112, 88, 50, 14),
    Button(ids::kExit, "Cancel", 167, 88, 50, 14),
    Text("Having a nice list of offsets will make it easier on you by removing the requirement "
         "to search for your character name.",
         7, 106, 220, 20),
    Group("Current Offsets:", 7, 129, 133, 76),
    List(ids::kOffsetList, 13, 139, 121, 51, "Current Offsets"),
    Picture(kStaticId, 173, 147, 129, 83, 76, "Map"),
    Text("^ denotes offset is hard coded.", 13, 192, 123, 11),
};

// Every template asks for an 8-point font ("MS Shell Dlg" for the main window,
// "MS Sans Serif" for the others); the desktop's own face stands in at that size.
constexpr DialogTemplate Dialog(int id, std::string_view caption, int width, int height,
                                std::span<const ControlTemplate> controls)
{
    // Dialog sets no point size, menu or title-bar options, so each dialog keeps the 8-point
    // default, no menu, no minimise box and no file dropping unless the caller sets them.
    DialogTemplate dialog;
    dialog.id = id;
    dialog.caption = caption;
    dialog.width = width;
    dialog.height = height;
    // The span refers to the static control arrays above and holds no copy of them; their static
    // storage keeps it valid.
    dialog.controls = controls;
    return dialog;
}

constexpr DialogTemplate MainDialog()
{
    // Only the main window takes the main menu, a minimise box and dropped files, on top of what
    // Dialog sets.
    DialogTemplate dialog = Dialog(kMainDialogTemplate, "Tavrel", 342, 241, kMainControls);
    dialog.menu = kMainMenuTemplate;
    dialog.minimize_box = true;
    dialog.accepts_files = true;
    return dialog;
}

// This order is the order DialogTemplates returns. Lookup by id does not depend on it, but with a
// repeated id FindDialogTemplate would only ever reach the first template.
constexpr std::array kTemplates{
    MainDialog(),
    Dialog(kAboutDialogTemplate, "Tavrel", 191, 87, kAboutControls),
    Dialog(kConfigDialogTemplate, "Configuration", 207, 95, kConfigControls),
    Dialog(kUnknownValuesDialogTemplate, "Unknown force values", 207, 66, kUnknownValuesControls),
    Dialog(kAddOffsetDialogTemplate, "Add an Offset", 237, 212, kAddOffsetControls),
};

} // namespace

const DialogTemplate *FindDialogTemplate(int id)
{
    // Each template is projected to its id, so the search compares ids only. An id with no
    // template gives null rather than a default dialog.
    const auto *found = std::ranges::find(kTemplates, id, &DialogTemplate::id);
    return found == kTemplates.end() ? nullptr : found;
}

std::span<const DialogTemplate> DialogTemplates()
{
    // The span views the static table directly, so it and every pointer from FindDialogTemplate
    // stay valid for the whole run.
    return kTemplates;
}

} // namespace tavrel
