#pragma once

namespace tavrel {

// Control and command identifiers of the dialogs and of the main menu.
namespace ids {

// Controls.
inline constexpr int kSearchName = 1221;
inline constexpr int kSearch = 1222;
inline constexpr int kContinue = 1223;
inline constexpr int kAddOffset = 1224;
inline constexpr int kCharacterList = 1061;
inline constexpr int kSyncValues = 1249;
inline constexpr int kClassList = 1056;
inline constexpr int kName = 1054;
inline constexpr int kLevel = 1226;
inline constexpr int kHpMax = 1227;
inline constexpr int kMpMax = 1228;
inline constexpr int kHpNow = 1229;
inline constexpr int kMpNow = 1230;
inline constexpr int kGold = 1231;
inline constexpr int kExp = 1070;
inline constexpr int kAttBase = 1232;
inline constexpr int kAttMod = 1233;
inline constexpr int kDefBase = 1234;
inline constexpr int kDefMod = 1235;
inline constexpr int kAgiBase = 1236;
inline constexpr int kAgiMod = 1237;
inline constexpr int kMovBase = 1238;
inline constexpr int kMovMod = 1239;
inline constexpr int kKills = 1240;
inline constexpr int kDefeats = 1242;
inline constexpr int kItemList = 1057;       // slots 0-3: 1057-1060
inline constexpr int kEquipped = 2070;       // slots 0-3: 2070-2073
inline constexpr int kCracked = 2074;        // slots 0-3: 2074-2077
inline constexpr int kSpellList = 2062;      // slots 0-3: 2062-2065
inline constexpr int kSpellLevelList = 2066; // slots 0-3: 2066-2069
inline constexpr int kCaravanList = 1064;
inline constexpr int kCaravanSetTo = 1065;
inline constexpr int kPicture = 1063;

// Commands. Every dialog ends on 2 (Exit, Cancel, Esc, the close box) and 1052 (OK).
inline constexpr int kExit = 2;
inline constexpr int kOk = 1052;
inline constexpr int kOpen = 40006;
inline constexpr int kSave = 40007;
inline constexpr int kSaveAs = 40008;
inline constexpr int kRestoreBackup = 40033;
inline constexpr int kAbout = 40010;
inline constexpr int kConfig = 40023;
inline constexpr int kRecentPlaceholder = 40026;
inline constexpr int kSwitch = 40027;
inline constexpr int kHealAll = 40029;
inline constexpr int kPrepareToLevel = 40030;
inline constexpr int kFixAllEquipment = 40031;
inline constexpr int kAllOfTheAbove = 40032;
inline constexpr int kRevert = 40050;
inline constexpr int kUndo = 40051;
inline constexpr int kRedo = 40052;

// About (template 114).
inline constexpr int kVersionLine = 1096;

// Configuration (template 142).
inline constexpr int kAutoRecentBox = 1180;
inline constexpr int kClearRecent = 1181;
inline constexpr int kAutoSearchBox = 1183;
inline constexpr int kSwitchCheckBox = 1279;

// Unknown force values (template 169). Edit 1250 + k shows unlabelled byte k;
// 1265-1268 are hidden but still report, 1269-1273 report nothing.
inline constexpr int kRawCharacterList = 1274;
inline constexpr int kFirstRawEdit = 1250;
inline constexpr int kLastReportingRawEdit = 1268;
inline constexpr int kLastRawEdit = 1273;

// Add an Offset (template 170).
inline constexpr int kAdd = 3;
inline constexpr int kOffsetExtension = 1275;
inline constexpr int kOffsetHex = 1276;
inline constexpr int kOffsetList = 1278;

} // namespace ids

} // namespace tavrel
