#pragma once

#include <QLineEdit>

namespace tavrel {

class TypingValidator;

// A dialog's edit control. What the user types is held to the typing limit
// (and to digits in a digits-only edit); text the program puts in with
// putText() is shown whole, whatever its length.
class DialogEdit : public QLineEdit
{
    Q_OBJECT

public:
    DialogEdit(bool digitsOnly, QWidget *parent);

    void setTypingLimit(int limit); // 0: no limit
    void putText(const QString &text);

private:
    TypingValidator *validator_;
};

} // namespace tavrel
