#pragma once
// A button's caption as written, without the Alt+letter the window gave it
// ("清空(&C)" and "&Clear" read "清空" and "Clear").
#include <QRegularExpression>
#include <QString>

namespace kova::test {

inline QString Caption(QString text)
{
    static const QRegularExpression suffix(QStringLiteral("\\(&[A-Z]\\)(?=…$|\\.\\.\\.$|$)"));
    text.remove(suffix);
    return text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
}

} // namespace kova::test
