/*
 * Judges each proposed text against the one shown before it, counting forbidden characters in
 * both: input is refused only when it grows past the limit or adds non-digits or characters beyond
 * Latin-1, so edits that keep or shorten such text still pass.
 */
#include "ui/typing_validator.h"

#include <algorithm>

namespace tavrel {

namespace {

qsizetype CountNonDigits(const QString &text)
{
    return std::ranges::count_if(text, [](QChar c) { return c < u'0' || c > u'9'; });
}

qsizetype CountBeyondLatin1(const QString &text)
{
    return std::ranges::count_if(text, [](QChar c) { return c.unicode() > 0xFF; });
}

} // namespace

TypingValidator::TypingValidator(bool digitsOnly, QObject *parent)
    : QValidator(parent)
    , digitsOnly_(digitsOnly)
{
}

void TypingValidator::setLimit(int limit)
{
    limit_ = limit;
}

void TypingValidator::setTrusted(bool trusted)
{
    trusted_ = trusted;
}

void TypingValidator::setShownText(const QString &text)
{
    shown_ = text;
}

QValidator::State TypingValidator::validate(QString &input, int &) const
{
    if (trusted_ || input == shown_)
        return Acceptable;
    // With limit 4 and shown "123456", the input "12356" has 5 characters but is shorter, so it
    // passes the limit check.
    const bool grows = input.size() >= shown_.size();
    if (limit_ > 0 && input.size() > limit_ && grows)
        return Invalid;
    if (digitsOnly_ && CountNonDigits(input) > CountNonDigits(shown_))
        return Invalid;
    if (CountBeyondLatin1(input) > CountBeyondLatin1(shown_))
        return Invalid;
    return Acceptable;
}

} // namespace tavrel
