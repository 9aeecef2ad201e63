#pragma once

#include <QString>
#include <QValidator>

namespace tavrel {

// Holds back what the user types into an edit, the way a Win32 edit's text
// limit and digits-only style do: typing may not make the text longer than the
// limit, nor bring in a non-digit (digits-only edits) or a character outside
// Latin-1, which save data cannot hold. Shortening is always allowed, so a
// longer text the program put in can still be cut back. While trusted, every
// text passes: the program's own texts are never cut.
class TypingValidator : public QValidator
{
public:
    TypingValidator(bool digitsOnly, QObject *parent);

    void setLimit(int limit); // 0: no limit
    void setTrusted(bool trusted);
    void setShownText(const QString &text); // the text before the next change

    State validate(QString &input, int &pos) const override;

private:
    bool digitsOnly_;
    int limit_ = 0;
    bool trusted_ = false;
    QString shown_;
};

} // namespace tavrel
