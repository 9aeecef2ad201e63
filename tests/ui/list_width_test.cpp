/*
 * Measures whether the main window's lists and check boxes are wide enough for their texts at the
 * window's font. List room is the style's edit field of each combo box less one pixel on each
 * side. Every name of each game's tables, plus a few caravan goods, is compared with that room.
 * Every check box's text is compared with the contents rectangle its style gives.
 */
#include "core/name_tables.h"
#include "resources/dialog_templates.h"
#include "ui/dialog_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace tavrel {

namespace {

// Name tables hold Latin-1 bytes, so they are widened byte for byte rather than read as UTF-8.
QString Latin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// Room for a list's shown entry: its text field, less the pixel the style
// keeps free on either side.
int TextRoom(const QComboBox *combo)
{
    // The rectangle comes from the style with the combo's own size and state, so it matches what
    // is drawn on the current platform.
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.rect = combo->rect();
    return combo->style()
               ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo)
               .width() -
           2;
}

struct NamesCase
{
    const char *what;
    std::vector<int> lists;
    // Each list id is checked against every table, so a spell list must fit the longest name of
    // either game.
    std::vector<std::span<const std::string_view>> names;
};

// Names the main window's lists must show whole at the desktop's own font.
// The caravan has room for the usual goods; its rarer long names may be cut.
const std::string_view kCaravanGoods[]{"Medical Herb", "Healing Seed", "Antidote", "Angel wing"};

TEST(ListWidthTest, MainWindowListsShowTheirNamesWhole)
{
    const NameTables &force = NameTablesFor(GameMode::ShiningForce);
    const NameTables &force2 = NameTablesFor(GameMode::ShiningForce2);
    const NamesCase cases[]{
        {"spells", {2062, 2063, 2064, 2065}, {force.spell_names, force2.spell_names}},
        {"spell levels", {2066, 2067, 2068, 2069}, {SpellLevelNames()}},
        {"items", {1057, 1058, 1059, 1060}, {force.item_names, force2.item_names}},
        {"classes", {1056}, {force.class_names, force2.class_names}},
        {"caravan", {1064, 1065}, {kCaravanGoods}},
    };
    DialogWindow window(*FindDialogTemplate(kMainDialogTemplate));
    const QFontMetrics metrics(window.font());
    // A failure message names the kind of list, its id and the name that did not fit.
    for (const NamesCase &names : cases) {
        for (int id : names.lists) {
            const int room = TextRoom(qobject_cast<QComboBox *>(window.control(id)));
            for (const auto table : names.names) {
                for (const std::string_view name : table) {
                    EXPECT_LE(metrics.horizontalAdvance(Latin1(name)), room)
                        << names.what << " list " << id << ": " << name;
                }
            }
        }
    }
}

TEST(ListWidthTest, MainWindowCheckBoxesShowTheirTextsWhole)
{
    DialogWindow window(*FindDialogTemplate(kMainDialogTemplate));
    for (const QCheckBox *box : window.findChildren<QCheckBox *>()) {
        QStyleOptionButton option;
        option.initFrom(box);
        option.rect = box->rect();
        option.text = box->text();
        // SE_CheckBoxContents is the area beside the indicator, so the comparison leaves out the
        // box itself.
        const QRect text = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
        EXPECT_LE(box->fontMetrics().horizontalAdvance(box->text()), text.width())
            << box->objectName().toStdString();
    }
}

} // namespace

} // namespace tavrel
