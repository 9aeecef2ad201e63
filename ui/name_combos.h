#pragma once

#include "core/game_mode.h"

namespace tavrel {

class DialogWindow;

// Loads the class, item, spell, spell level and "Set To" lists of the main
// dialog from the name tables of the game, each left at entry 0. The program's
// selections raise no notification, so no record is written.
void FillNameCombos(DialogWindow &window, GameMode game);

} // namespace tavrel
