#pragma once

#include "resources/menu_template.h"

namespace tavrel {

inline constexpr int kMainMenuTemplate = 103;

// The menu template with this identifier, or nullptr when there is none.
const MenuTemplate *FindMenuTemplate(int id);

} // namespace tavrel
