#pragma once

#include <QDialog>
#include <QPoint>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>

class QAction;
class QMenu;
class QMenuBar;

namespace tavrel {

struct ControlTemplate;
struct DialogTemplate;

// What a control reports with its identifier, after the Win32 rules.
enum class Notification {
    Change,    // an edit's text changed: every user change and every program-set text
    SetFocus,  // an edit got the keyboard focus
    KillFocus, // an edit lost it
    SelChange, // the user picked a list entry (never when the program selects)
    Clicked,   // button or check box clicked by the user, menu command, Esc, close box
};

// A modal dialog built from a template. Controls are reached by identifier and
// report to one command handler, the way a Win32 dialog procedure sees them.
// Save data goes through the byte helpers, which map each byte 0-255 to one
// Latin-1 character and back. As in Win32, a closed drop-down list takes the
// mouse wheel only while it has the focus.
class DialogWindow : public QDialog
{
    Q_OBJECT

public:
    // Receives (identifier, notification); returns whether it handled it. The
    // window itself does nothing further either way, as with unhandled
    // WM_COMMAND messages.
    using CommandHandler = std::function<bool(int id, Notification notification)>;
    using DoubleClickHandler = std::function<void(QPoint clientPoint)>;
    using DropHandler = std::function<void(const QStringList &localPaths)>;

    explicit DialogWindow(const DialogTemplate &dialog, QWidget *owner = nullptr);

    void setCommandHandler(CommandHandler handler);
    // Left double-clicks on the dialog's background, pictures, labels and group
    // boxes, in client coordinates (the area below the menu bar, where
    // control(id)->geometry() lies).
    void setDoubleClickHandler(DoubleClickHandler handler);
    // Files dropped on a dialog whose template accepts them; only local files.
    void setDropHandler(DropHandler handler);

    QWidget *control(int id) const; // nullptr for an unknown identifier

    // Text of an edit, a label, a button, a group box or the entry a list shows.
    QString text(int id) const;
    // An edit reports Change once for every call, even when the text is the same.
    void setText(int id, const QString &text);
    std::string bytes(int id) const;
    void setBytes(int id, std::string_view bytes);
    // Plain unsigned decimal, surrounding blanks allowed; nullopt when empty,
    // not a number or above the unsigned range.
    std::optional<unsigned> number(int id) const;
    void setNumber(int id, unsigned value);

    bool isChecked(int id) const;
    void setChecked(int id, bool checked); // reports nothing

    // Drop-down lists and list boxes. None of these reports anything; adding
    // keeps the selection as it was (none in a new list).
    void resetList(int id);
    void addListItem(int id, const QString &text);
    void addListItems(int id, const QStringList &texts); // as one addListItem each, faster
    void selectListItem(int id, int index);              // out of range: no entry selected
    int listSelection(int id) const;                     // -1: none
    int listCount(int id) const;

    void enableControl(int id, bool enabled);
    void setCaption(const QString &caption);
    // Binds what the user types only; 0 lifts the limit.
    void setTypingLimit(int id, int limit);

    // Menu commands, searched through every pop-up in menu order.
    QAction *menuAction(int command) const;
    // The pop-up at these positions: {0} is the first menu of the bar, {0, 5}
    // the pop-up at position 5 (separators count) inside it; nullptr if none.
    QMenu *subMenu(std::initializer_list<int> positions) const;
    void setMenuItemEnabled(int command, bool enabled);
    // Inserts before the item at position, or at the end when position is past it.
    void insertMenuItem(QMenu *menu, int position, int command, const QString &text);
    void setMenuItemText(int command, const QString &text);
    void removeMenuItem(int command);

    // Pixels of a rectangle given in dialog units, from the dialog font.
    QRect mapDialogRect(const QRect &dialogUnits) const;

    // Closes the dialog: exec() returns result once the running handler returns.
    void end(int result);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

public Q_SLOTS:
    void reject() override; // Esc and the close box: command 2

private:
    void notify(int id, Notification notification);
    void buildMenu(int menuId);
    QAction *newCommand(QWidget *owner, const QString &text, int command);
    void addControl(const ControlTemplate &control);
    QWidget *createControl(const ControlTemplate &control);
    QWidget *createEdit(const ControlTemplate &control);
    QWidget *createDropDownList(const ControlTemplate &control);
    QWidget *createListBox(const ControlTemplate &control);
    QWidget *createCheckBox(const ControlTemplate &control);
    QWidget *createPushButton(const ControlTemplate &control);

    QWidget *client_;
    QMenuBar *menuBar_ = nullptr;
    std::map<int, QWidget *> controls_;
    CommandHandler commandHandler_;
    DoubleClickHandler doubleClickHandler_;
    DropHandler dropHandler_;
    bool programChange_ = false; // the program, not the user, is changing a control
    int baseX_ = 0;
    int baseY_ = 0;
};

} // namespace tavrel
