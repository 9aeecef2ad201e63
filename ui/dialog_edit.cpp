#include "ui/dialog_edit.h"

#include "ui/typing_validator.h"

namespace tavrel {

DialogEdit::DialogEdit(bool digitsOnly, QWidget *parent)
    : QLineEdit(parent)
    , validator_(new TypingValidator(digitsOnly, this))
{
    setValidator(validator_);
    // Like a Win32 edit, take no drops: files dropped here go on to the dialog.
    setAcceptDrops(false);
    connect(this, &QLineEdit::textChanged, validator_, &TypingValidator::setShownText);
}

void DialogEdit::setTypingLimit(int limit)
{
    validator_->setLimit(limit);
}

void DialogEdit::putText(const QString &text)
{
    validator_->setTrusted(true);
    setText(text);
    validator_->setTrusted(false);
}

} // namespace tavrel
