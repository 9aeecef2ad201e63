#pragma once

#include "resources/dialog_template.h"

namespace tavrel {

// Identifiers of the program's dialog templates.
inline constexpr int kMainDialogTemplate = 102;
inline constexpr int kAboutDialogTemplate = 114;
inline constexpr int kConfigDialogTemplate = 142;
inline constexpr int kUnknownValuesDialogTemplate = 169;
inline constexpr int kAddOffsetDialogTemplate = 170;

// The dialog template with this identifier, or nullptr when there is none.
const DialogTemplate *FindDialogTemplate(int id);

// Every dialog template of the program, in identifier order.
std::span<const DialogTemplate> DialogTemplates();

} // namespace tavrel
