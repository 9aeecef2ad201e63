#pragma once

#include <span>
#include <string_view>

namespace tavrel {

// Dialog templates as data: what a resource script says about a dialog and its
// controls. Positions and sizes are in dialog units; texts are Latin-1.

enum class ControlKind {
    Edit,
    DropDownList,
    ListBox,
    CheckBox,
    PushButton,
    GroupBox,
    StaticText,
    Picture,
};

enum ControlFlag : unsigned {
    kDigitsOnly = 1u << 0,    // edit: the user may type digits only
    kHidden = 1u << 1,        // never shown
    kDefaultButton = 1u << 2, // push button triggered by Enter
    kMultiLine = 1u << 3,     // check box: text wraps to the control's width
    kBorder = 1u << 4,        // picture: thin frame around it
};

inline constexpr int kStaticId = -1; // identifier of controls nobody asks for

struct ControlTemplate
{
    int id = kStaticId;
    ControlKind kind = ControlKind::StaticText;
    std::string_view text;
    int x = 0, y = 0, w = 0, h = 0;
    unsigned flags = 0;
    std::string_view accessible; // accessible name; empty: the text
    int picture = 0;             // picture resource of a Picture control
};

struct DialogTemplate
{
    int id = 0;
    std::string_view caption;
    int point_size = 8;
    int width = 0, height = 0;
    int menu = 0;               // menu template shown on the dialog, 0 for none
    bool minimize_box = false;  // title bar offers minimising
    bool accepts_files = false; // files may be dropped on the dialog
    std::span<const ControlTemplate> controls;
};

} // namespace tavrel
