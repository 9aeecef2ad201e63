/*
 * Turns a Win32-style dialog template into a Qt dialog. Sizes and positions in dialog units are
 * scaled to pixels with base units taken from the dialog font. Each control becomes a widget that
 * carries its id as its object name and is looked up in controls_. An optional menu bar is built
 * from a menu template. Qt signals and filtered events become Win32-like notifications sent
 * through the single command handler. programChange_ silences change and selection signals while
 * the program itself alters edits and lists, and setText then reports one Change of its own.
 */
#include "ui/dialog_window.h"

#include "resources/control_ids.h"
#include "resources/dialog_template.h"
#include "resources/menu_templates.h"
#include "ui/dialog_edit.h"
#include "ui/images.h"
#include "ui/latin1.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <vector>

namespace tavrel {

namespace {

// Ctrl+Y is tested on top of the platform's standard sequences; eventFilter uses this test to keep
// these keys away from the edit's own undo.
bool IsUndoOrRedo(const QKeyEvent *key)
{
    return key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
           key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y);
}

// Menu texts are UTF-8, for the ellipsis of a command that asks for more.
QString MenuText(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// value * numerator / denominator, rounded half away from zero like Win32's MulDiv.
int MulDiv(int value, int numerator, int denominator)
{
    // The product is formed in 64 bits, so value * numerator cannot overflow int. Example:
    // MulDiv(7, 7, 4) is (49 + 2) / 4 = 12, and MulDiv(-6, 7, 4) is (-42 - 2) / 4 = -11, so -10.5
    // goes away from zero.
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = product >= 0 ? denominator / 2 : -(denominator / 2);
    return static_cast<int>((product + half) / denominator);
}

// Every dialog gets a title bar, a system menu and a close button; a minimize button is added only
// when the template asks for one.
Qt::WindowFlags FlagsFor(const DialogTemplate &dialog)
{
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (dialog.minimize_box)
        flags |= Qt::WindowMinimizeButtonHint;
    return flags;
}

// addControl stores the id as the object name; a name that is not a number gives 0.
int IdOf(const QObject *control)
{
    return control->objectName().toInt();
}

// Only ASCII digits are accepted, after trimming surrounding whitespace. A sign, empty text, or a
// value above UINT_MAX gives nullopt: "  42 " gives 42, while "-1" and "4294967296" give nothing.
std::optional<unsigned> ParseUnsigned(const QString &text)
{
    const QString digits = text.trimmed();
    const bool allDigits =
        std::ranges::all_of(digits, [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (digits.isEmpty() || !allDigits)
        return std::nullopt;
    bool ok = false;
    const qulonglong value = digits.toULongLong(&ok);
    if (!ok || value > UINT_MAX)
        return std::nullopt;
    return static_cast<unsigned>(value);
}

// Greedy word wrap, for check boxes whose text runs over several lines.
QString WrapText(const QString &text, const QFontMetrics &metrics, int width)
{
    // A word wider than the width is never split; it stands alone on its own line.
    QStringList lines;
    QString line;
    // SkipEmptyParts folds runs of spaces into one break between words.
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + u' ' + word;
        if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
            lines << line;
            line = word;
        } else {
            line = longer;
        }
    }
    // The last line is always added, so empty text gives an empty string.
    lines << line;
    return lines.join(u'\n');
}

// URLs that are not local files are dropped, so a drag that carries only such URLs is refused in
// dragEnterEvent.
QStringList LocalFiles(const QMimeData *mime)
{
    QStringList paths;
    for (const QUrl &url : mime->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    return paths;
}

// Searches depth first through submenus and returns the first match in menu order. Only command
// actions, which carry data, can match; submenu entries and separators never do.
QAction *FindCommand(const QList<QAction *> &actions, int command)
{
    for (QAction *action : actions) {
        if (QMenu *menu = action->menu()) {
            if (QAction *found = FindCommand(menu->actions(), command))
                return found;
        } else if (action->data().isValid() && action->data().toInt() == command) {
            return action;
        }
    }
    return nullptr;
}

QWidget *CreateStaticText(const ControlTemplate &control, QWidget *parent)
{
    // Plain text, so template text is never read as rich text.
    auto *label = new QLabel(Latin1(control.text), parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// The picture itself comes once the frame has its size (addControl).
QWidget *CreatePicture(const ControlTemplate &control, QWidget *parent)
{
    auto *label = new QLabel(parent);
    if (control.flags & kBorder)
        label->setFrameShape(QFrame::Box);
    return label;
}

QWidget *CreateGroupBox(const ControlTemplate &control, QWidget *parent)
{
    auto *group = new QGroupBox(Latin1(control.text), parent);
    group->lower(); // the frame stays behind the controls it holds
    return group;
}

// Labels, frames and pictures take no mouse input, so double-clicks on them
// reach the dialog, as with Win32 static controls.
bool IsPassive(ControlKind kind)
{
    return kind == ControlKind::StaticText || kind == ControlKind::GroupBox ||
           kind == ControlKind::Picture;
}

} // namespace

// The order matters: base units must be known before any geometry is mapped, and the client must
// exist before controls are added to it.
DialogWindow::DialogWindow(const DialogTemplate &dialog, QWidget *owner)
    : QDialog(owner, FlagsFor(dialog))
    , client_(new QWidget(this))
{
    setWindowTitle(Latin1(dialog.caption));
    SetProgramIcon();
    QFont dialogFont = font();
    dialogFont.setPointSize(dialog.point_size);
    setFont(dialogFont);
    // Dialog base units as the Win32 dialog manager takes them from the font.
    const QFontMetrics metrics(dialogFont);
    const int alphabetWidth = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Example: an alphabet 286 pixels wide gives 286 / 26 = 11 and baseX_ = (11 + 1) / 2 = 6, so
    // 100 dialog units across become MulDiv(100, 6, 4) = 150 pixels.
    baseX_ = (alphabetWidth / 26 + 1) / 2;
    baseY_ = metrics.height();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The dialog's size follows its contents and cannot be resized: the menu bar plus the
    // fixed-size client.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // A menu id of 0 means the dialog has no menu bar.
    if (dialog.menu != 0) {
        buildMenu(dialog.menu);
        layout->setMenuBar(menuBar_);
    }
    // Controls are placed inside the client at absolute positions; no layout moves them.
    client_->setFixedSize(mapDialogRect(QRect(0, 0, dialog.width, dialog.height)).size());
    // Watching the client catches double-clicks on empty space and on passive controls, which let
    // mouse events pass through to the client.
    client_->installEventFilter(this);
    layout->addWidget(client_);
    // Controls are created in template order, so later ones lie above earlier ones, except group
    // boxes, which are lowered.
    for (const ControlTemplate &control : dialog.controls)
        addControl(control);
    // Files can be dropped only on dialogs whose template accepts them.
    setAcceptDrops(dialog.accepts_files);
}

void DialogWindow::setCommandHandler(CommandHandler handler)
{
    commandHandler_ = std::move(handler);
}

void DialogWindow::setDoubleClickHandler(DoubleClickHandler handler)
{
    doubleClickHandler_ = std::move(handler);
}

void DialogWindow::setDropHandler(DropHandler handler)
{
    dropHandler_ = std::move(handler);
}

// Gives nullptr for unknown ids and for kStaticId controls, which are never registered.
QWidget *DialogWindow::control(int id) const
{
    const auto found = controls_.find(id);
    return found == controls_.end() ? nullptr : found->second;
}

// DialogEdit is tested as a QLineEdit, and check boxes and push buttons as QAbstractButton. A list
// without a current item, and an unknown id, give empty text.
QString DialogWindow::text(int id) const
{
    QWidget *widget = control(id);
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        return edit->text();
    if (auto *combo = qobject_cast<QComboBox *>(widget))
        return combo->currentText();
    if (auto *list = qobject_cast<QListWidget *>(widget))
        return list->currentItem() ? list->currentItem()->text() : QString();
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        return button->text();
    if (auto *label = qobject_cast<QLabel *>(widget))
        return label->text();
    if (auto *group = qobject_cast<QGroupBox *>(widget))
        return group->title();
    return {};
}

// Drop-down lists and list boxes take no text here; their entries go through addListItems.
void DialogWindow::setText(int id, const QString &text)
{
    QWidget *widget = control(id);
    if (auto *edit = qobject_cast<DialogEdit *>(widget)) {
        {
            // Keeps createEdit's textChanged handler quiet; the rollback restores the previous
            // value, so nested calls keep their outer state.
            QScopedValueRollback quiet(programChange_, true);
            edit->putText(text);
        }
        // Qt stays silent when the text is the same; the dialog code relies on
        // hearing of every text it sets.
        notify(id, Notification::Change);
    } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        button->setText(text);
    } else if (auto *label = qobject_cast<QLabel *>(widget)) {
        label->setText(text);
    } else if (auto *group = qobject_cast<QGroupBox *>(widget)) {
        group->setTitle(text);
    }
}

// Characters outside Latin-1 turn into '?' in the conversion.
std::string DialogWindow::bytes(int id) const
{
    return text(id).toLatin1().toStdString();
}

void DialogWindow::setBytes(int id, std::string_view bytes)
{
    setText(id, Latin1(bytes));
}

// Text that is not a plain unsigned decimal number gives nullopt, as described in ParseUnsigned.
std::optional<unsigned> DialogWindow::number(int id) const
{
    return ParseUnsigned(text(id));
}

// Goes through setText, so an edit reports one Change notification.
void DialogWindow::setNumber(int id, unsigned value)
{
    setText(id, QString::number(value));
}

bool DialogWindow::isChecked(int id) const
{
    // Gives false for unknown ids and for controls that are not buttons.
    const auto *button = qobject_cast<QAbstractButton *>(control(id));
    return button && button->isChecked();
}

void DialogWindow::setChecked(int id, bool checked)
{
    if (auto *button = qobject_cast<QAbstractButton *>(control(id)))
        button->setChecked(checked);
}

// Kept quiet so that clearing a list box does not report a selection change.
void DialogWindow::resetList(int id)
{
    QScopedValueRollback quiet(programChange_, true);
    if (auto *combo = qobject_cast<QComboBox *>(control(id)))
        combo->clear();
    else if (auto *list = qobject_cast<QListWidget *>(control(id)))
        list->clear();
}

void DialogWindow::addListItem(int id, const QString &text)
{
    addListItems(id, QStringList{text});
}

void DialogWindow::addListItems(int id, const QStringList &texts)
{
    QScopedValueRollback quiet(programChange_, true);
    if (auto *combo = qobject_cast<QComboBox *>(control(id))) {
        // QComboBox selects the first entry added to an empty list; a Win32 list does not.
        const int kept = combo->currentIndex();
        combo->addItems(texts);
        combo->setCurrentIndex(kept);
    } else if (auto *list = qobject_cast<QListWidget *>(control(id))) {
        list->addItems(texts);
    }
}

// An index out of range leaves nothing selected: a combo gets -1 and a list box has its selection
// cleared. Either way no notification is sent.
void DialogWindow::selectListItem(int id, int index)
{
    QScopedValueRollback quiet(programChange_, true);
    if (auto *combo = qobject_cast<QComboBox *>(control(id))) {
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
    } else if (auto *list = qobject_cast<QListWidget *>(control(id))) {
        if (index >= 0 && index < list->count())
            list->setCurrentRow(index);
        else
            list->clearSelection();
    }
}

// A list box is read from its selection model rather than its current row, because clearSelection
// leaves a current row with nothing selected.
int DialogWindow::listSelection(int id) const
{
    if (const auto *combo = qobject_cast<QComboBox *>(control(id)))
        return combo->currentIndex();
    if (const auto *list = qobject_cast<QListWidget *>(control(id))) {
        const QModelIndexList rows = list->selectionModel()->selectedRows();
        return rows.isEmpty() ? -1 : rows.first().row();
    }
    return -1;
}

// Gives 0 for controls that are not lists and for unknown ids.
int DialogWindow::listCount(int id) const
{
    if (const auto *combo = qobject_cast<QComboBox *>(control(id)))
        return combo->count();
    if (const auto *list = qobject_cast<QListWidget *>(control(id)))
        return list->count();
    return 0;
}

void DialogWindow::enableControl(int id, bool enabled)
{
    if (QWidget *widget = control(id))
        widget->setEnabled(enabled);
}

void DialogWindow::setCaption(const QString &caption)
{
    setWindowTitle(caption);
}

void DialogWindow::setTypingLimit(int id, int limit)
{
    if (auto *edit = qobject_cast<DialogEdit *>(control(id)))
        edit->setTypingLimit(limit);
}

// Gives nullptr without a menu bar or for an unknown command.
QAction *DialogWindow::menuAction(int command) const
{
    return menuBar_ ? FindCommand(menuBar_->actions(), command) : nullptr;
}

// The first position picks a top-level entry and each later one an entry inside the menu found so
// far. For example, {0, 3} is the fourth entry of the first menu. An index out of range, or a
// plain command anywhere on the path, gives nullptr.
QMenu *DialogWindow::subMenu(std::initializer_list<int> positions) const
{
    QWidget *owner = menuBar_;
    QMenu *menu = nullptr;
    for (int position : positions) {
        if (!owner)
            return nullptr;
        const QList<QAction *> actions = owner->actions();
        if (position < 0 || position >= actions.size())
            return nullptr;
        menu = actions[position]->menu();
        owner = menu;
    }
    return menu;
}

void DialogWindow::setMenuItemEnabled(int command, bool enabled)
{
    if (QAction *action = menuAction(command))
        action->setEnabled(enabled);
}

// A position out of range appends the item; insertAction with a null before does that. The new
// item notifies Clicked like a template item.
void DialogWindow::insertMenuItem(QMenu *menu, int position, int command, const QString &text)
{
    if (!menu)
        return;
    const QList<QAction *> actions = menu->actions();
    QAction *before = position >= 0 && position < actions.size() ? actions[position] : nullptr;
    menu->insertAction(before, newCommand(menu, text, command));
}

void DialogWindow::setMenuItemText(int command, const QString &text)
{
    if (QAction *action = menuAction(command))
        action->setText(text);
}

// Deleting the action removes it from its menu; an unknown command deletes nullptr, which does
// nothing.
void DialogWindow::removeMenuItem(int command)
{
    delete menuAction(command);
}

// x and width scale by baseX_ / 4, y and height by baseY_ / 8.
QRect DialogWindow::mapDialogRect(const QRect &dialogUnits) const
{
    return QRect(MulDiv(dialogUnits.x(), baseX_, 4), MulDiv(dialogUnits.y(), baseY_, 8),
                 MulDiv(dialogUnits.width(), baseX_, 4), MulDiv(dialogUnits.height(), baseY_, 8));
}

void DialogWindow::end(int result)
{
    done(result);
}

// The watched objects are the client, every edit and every drop-down list.
bool DialogWindow::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        // A menu or list popup takes the focus in Qt but not in Win32.
        if (qobject_cast<DialogEdit *>(watched) &&
            static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
            notify(IdOf(watched), event->type() == QEvent::FocusIn ? Notification::SetFocus
                                                                   : Notification::KillFocus);
        }
        break;
    case QEvent::ShortcutOverride:
        // An edit would take Undo and Redo for its own text; they undo the
        // editor's steps, which include what was typed.
        if (qobject_cast<DialogEdit *>(watched) && IsUndoOrRedo(static_cast<QKeyEvent *>(event)))
            return true;
        break;
    case QEvent::Wheel:
        // QComboBox turns to another entry under any passing pointer; a closed
        // Win32 list takes the wheel only while it has the focus.
        if (qobject_cast<QComboBox *>(watched) && !static_cast<QWidget *>(watched)->hasFocus())
            return true;
        break;
    case QEvent::MouseButtonDblClick:
        // Only a left double-click is taken, and only when a handler is set. The point is in the
        // watched widget's coordinates, which are the client's for empty space and passive
        // controls. The handler is copied so it may replace itself.
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && doubleClickHandler_) {
            const auto handler = doubleClickHandler_;
            handler(static_cast<QMouseEvent *>(event)->position().toPoint());
            return true;
        }
        break;
    default:
        break;
    }
    // Every event not consumed above goes on to QDialog's own handling.
    return QDialog::eventFilter(watched, event);
}

void DialogWindow::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter with any modifier other than the keypad one, and every other key, get QDialog's
    // handling. A plain Enter never reaches QDialog.
    if (!enter || (event->modifiers() & ~Qt::KeypadModifier)) {
        QDialog::keyPressEvent(event);
        return;
    }
    // Enter clicks the focused push button, else the default one; with neither
    // it does nothing.
    if (auto *focused = qobject_cast<QPushButton *>(focusWidget())) {
        focused->click();
        return;
    }
    // Only buttons inside the client are searched; the first visible default button in child order
    // wins.
    const auto buttons = client_->findChildren<QPushButton *>();
    const auto found = std::ranges::find_if(buttons, [](const QPushButton *button) {
        return button->isDefault() && button->isVisible();
    });
    if (found != buttons.end())
        (*found)->click();
}

void DialogWindow::dragEnterEvent(QDragEnterEvent *event)
{
    // A drag is accepted only if it carries at least one local file; otherwise no drop arrives.
    if (!LocalFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void DialogWindow::dropEvent(QDropEvent *event)
{
    const QStringList paths = LocalFiles(event->mimeData());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    // Like WM_DROPFILES, handled once the drop itself has finished, so the
    // handler may open message boxes.
    QMetaObject::invokeMethod(
        this,
        [this, paths] {
            // The handler is read when the queued call runs, so the one set at that moment gets
            // the paths.
            if (const auto handler = dropHandler_)
                handler(paths);
        },
        Qt::QueuedConnection);
}

// Esc and the close box end a dialog the way its Exit or Cancel command does.
void DialogWindow::reject()
{
    // QDialog::reject is not called, so the window closes only if the kExit handler calls end.
    notify(ids::kExit, Notification::Clicked);
}

// Without a handler, a notification is dropped.
void DialogWindow::notify(int id, Notification notification)
{
    // A copy: the handler may replace itself while it runs.
    if (const auto handler = commandHandler_)
        handler(id, notification);
}

// The menu bar is created even when the template is not found, so the layout always receives one,
// empty in that case.
void DialogWindow::buildMenu(int menuId)
{
    menuBar_ = new QMenuBar(this);
    const MenuTemplate *menu = FindMenuTemplate(menuId);
    if (!menu)
        return;
    // A popup pushes its menu so that its items, one level deeper, land in it. resize drops the
    // deeper levels when the depth falls back. Example: File at depth 0 gives {bar, File}, Open at
    // depth 1 goes into File, and Edit at depth 0 first trims back to {bar}.
    std::vector<QWidget *> owners{menuBar_}; // owners[d]: where items of depth d go
    for (const MenuItemTemplate &item : menu->items) {
        // An item may be at most one level deeper than the last popup.
        Q_ASSERT(item.depth >= 0 && item.depth < int(owners.size()));
        owners.resize(item.depth + 1);
        QWidget *owner = owners.back();
        if (item.flags & kMenuSeparator) {
            auto *separator = new QAction(owner);
            separator->setSeparator(true);
            owner->addAction(separator);
        } else if (item.flags & kMenuPopup) {
            auto *popup = new QMenu(MenuText(item.text), owner);
            owner->addAction(popup->menuAction());
            owners.push_back(popup);
        } else {
            QAction *action = newCommand(owner, MenuText(item.text), item.command);
            action->setEnabled(!(item.flags & kMenuGrayed));
            action->setShortcuts(QKeySequence::listFromString(Latin1(item.shortcut)));
            owner->addAction(action);
        }
    }
}

// The command id is kept in the action's data for FindCommand; triggering the action reports
// Clicked with that id.
QAction *DialogWindow::newCommand(QWidget *owner, const QString &text, int command)
{
    auto *action = new QAction(text, owner);
    action->setData(command);
    connect(action, &QAction::triggered, this,
            [this, command] { notify(command, Notification::Clicked); });
    return action;
}

void DialogWindow::addControl(const ControlTemplate &control)
{
    QWidget *widget = createControl(control);
    widget->setObjectName(QString::number(control.id));
    // The accessible name falls back to the control's text when the template gives none.
    const QString name = Latin1(control.accessible.empty() ? control.text : control.accessible);
    widget->setAccessibleName(name);
    // On Linux Qt names a drop-down list by the entry it shows; the description
    // still tells a screen reader which list it is.
    if (control.kind == ControlKind::DropDownList)
        widget->setAccessibleDescription(name);
    widget->setGeometry(mapDialogRect(QRect(control.x, control.y, control.w, control.h)));
    // The picture is loaded only after the geometry is set, so it fits the area inside any frame,
    // at the screen's pixel ratio.
    if (control.kind == ControlKind::Picture) {
        auto *label = static_cast<QLabel *>(widget);
        label->setPixmap(
            LoadPicture(control.picture, label->contentsRect().size(), label->devicePixelRatioF()));
    }
    widget->setAttribute(Qt::WA_TransparentForMouseEvents, IsPassive(control.kind));
    widget->setHidden(control.flags & kHidden);
    // With duplicate ids, emplace keeps the widget registered first.
    if (control.id != kStaticId)
        controls_.emplace(control.id, widget);
}

// StaticText, and any kind not listed, become a label.
QWidget *DialogWindow::createControl(const ControlTemplate &control)
{
    switch (control.kind) {
    case ControlKind::Edit:
        return createEdit(control);
    case ControlKind::DropDownList:
        return createDropDownList(control);
    case ControlKind::ListBox:
        return createListBox(control);
    case ControlKind::CheckBox:
        return createCheckBox(control);
    case ControlKind::PushButton:
        return createPushButton(control);
    case ControlKind::GroupBox:
        return CreateGroupBox(control, client_);
    case ControlKind::Picture:
        return CreatePicture(control, client_);
    case ControlKind::StaticText:
        break;
    }
    return CreateStaticText(control, client_);
}

QWidget *DialogWindow::createEdit(const ControlTemplate &control)
{
    auto *edit = new DialogEdit(control.flags & kDigitsOnly, client_);
    edit->installEventFilter(this);
    // Reports every text change except those made while programChange_ is set; setText reports its
    // own.
    connect(edit, &QLineEdit::textChanged, this, [this, id = control.id] {
        if (!programChange_)
            notify(id, Notification::Change);
    });
    return edit;
}

QWidget *DialogWindow::createDropDownList(const ControlTemplate &control)
{
    auto *combo = new QComboBox(client_);
    // The wheel gives a list no focus (Qt's default would), and a list without
    // the focus ignores it (eventFilter).
    combo->setFocusPolicy(Qt::StrongFocus);
    combo->installEventFilter(this);
    // activated is the user's pick only; the program's selections stay silent.
    connect(combo, &QComboBox::activated, this,
            [this, id = control.id] { notify(id, Notification::SelChange); });
    return combo;
}

QWidget *DialogWindow::createListBox(const ControlTemplate &control)
{
    auto *list = new QListWidget(client_);
    // itemSelectionChanged fires for program changes too, so programChange_ filters them out.
    connect(list, &QListWidget::itemSelectionChanged, this, [this, id = control.id] {
        if (!programChange_)
            notify(id, Notification::SelChange);
    });
    return list;
}

QWidget *DialogWindow::createCheckBox(const ControlTemplate &control)
{
    auto *box = new QCheckBox(Latin1(control.text), client_);
    // Wrap width is the control width minus the indicator and its spacing. Example: 150 pixels, a
    // 13 pixel indicator and 4 pixels of spacing leave 133.
    if (control.flags & kMultiLine) {
        const int textWidth = mapDialogRect(QRect(0, 0, control.w, 0)).width() -
                              box->style()->pixelMetric(QStyle::PM_IndicatorWidth) -
                              box->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
        box->setText(WrapText(box->text(), box->fontMetrics(), textWidth));
    }
    // clicked, not toggled: setChecked from the program reports nothing.
    connect(box, &QCheckBox::clicked, this,
            [this, id = control.id] { notify(id, Notification::Clicked); });
    return box;
}

QWidget *DialogWindow::createPushButton(const ControlTemplate &control)
{
    auto *button = new QPushButton(Latin1(control.text), client_);
    // Enter is handled by keyPressEvent; no button becomes default by taking the focus.
    button->setAutoDefault(false);
    // The template's default button is the one keyPressEvent clicks when no push button has the
    // focus.
    button->setDefault(control.flags & kDefaultButton);
    connect(button, &QPushButton::clicked, this,
            [this, id = control.id] { notify(id, Notification::Clicked); });
    return button;
}

} // namespace tavrel
