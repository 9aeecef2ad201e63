/*
 * Fills a dialog list with the names of all kRosterCount records, or leaves it empty when no
 * roster is located. Records without a readable span get an empty name, so list rows keep matching
 * record indices.
 */
#include "ui/character_list.h"

#include "core/character_record.h"
#include "ui/dialog_window.h"
#include "ui/editor_state.h"
#include "ui/latin1.h"

#include <QString>
#include <QStringList>

namespace tavrel {

void FillCharacterList(DialogWindow &dialog, int listId, int select, EditorState &state)
{
    dialog.resetList(listId);
    if (!state.session.roster.Located())
        return;
    QStringList names;
    for (int i = 0; i < kRosterCount; ++i) {
        const auto record =
            RecordSpan(state.session.image, state.session.roster, state.session.game, i);
        names << Latin1(record ? ReadName(*record) : std::string());
    }
    dialog.addListItems(listId, names);
    dialog.selectListItem(listId, select);
}

} // namespace tavrel
