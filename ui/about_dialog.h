#pragma once

class QWidget;

namespace tavrel {

// "Tavrel v1.04" and the program's blurb; OK, Esc and the close box end it.
void RunAboutDialog(QWidget *owner);

} // namespace tavrel
