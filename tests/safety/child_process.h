#pragma once

#include <functional>
#include <optional>
#include <string>

namespace tavrel {

// Runs work in a forked copy of the test and hands back the text it returned:
// for steps that must not touch the test process itself (another user, memory
// limits, being killed). None when the child did not finish normally.
//
// As root, AsUnprivileged first drops to the user "nobody", so that
// permission checks really apply; other users run work as themselves.
enum class ChildUser { Same, AsUnprivileged };

std::optional<std::string> RunInChild(const std::function<std::string()> &work,
                                      ChildUser user = ChildUser::Same);

// True when this process may drop to "nobody" (it runs as root).
bool CanDropToNobody();

// Lets "nobody" create files in the folder (for tests that drop to it).
void OpenFolderToNobody(const std::string &folder);

} // namespace tavrel
