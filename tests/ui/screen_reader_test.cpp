#include "resources/dialog_templates.h"
#include "ui/dialog_window.h"

#include <QAccessible>
#include <QWidget>

#include <gtest/gtest.h>

namespace tavrel {

namespace {

using namespace Qt::StringLiterals;

QString Latin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// What the accessibility bridge hands a screen reader. On Linux Qt names a
// drop-down list by the entry it shows, so the list's own name has to reach
// the reader another way.
TEST(ScreenReaderTest, EveryDropDownListTellsWhichListItIs)
{
    for (const DialogTemplate &dialog : DialogTemplates()) {
        DialogWindow window(dialog);
        for (const ControlTemplate &control : dialog.controls) {
            if (control.kind != ControlKind::DropDownList)
                continue;
            window.addListItem(control.id, u"Shown entry"_s);
            window.selectListItem(control.id, 0);
            QAccessibleInterface *list =
                QAccessible::queryAccessibleInterface(window.control(control.id));
            ASSERT_NE(list, nullptr) << control.id;
            const QString name = list->text(QAccessible::Name);
            const QString description = list->text(QAccessible::Description);
            EXPECT_TRUE(name == Latin1(control.accessible) ||
                        description == Latin1(control.accessible))
                << dialog.id << " list " << control.id << ": name " << name.toStdString()
                << ", description " << description.toStdString();
        }
    }
}

} // namespace

} // namespace tavrel
