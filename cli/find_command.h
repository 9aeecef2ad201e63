#pragma once

#include <ostream>
#include <string>

namespace tavrel {

class Messenger;

// Prints, in hexadecimal, every position where the name search stops: the
// first hit, then each next hit from two bytes past the last one, as Search
// and then Continue visit them.
int RunFind(const std::string &file, const std::string &name, Messenger &messenger,
            std::ostream &out);

} // namespace tavrel
