#include "platform/forms/Mnemonics.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>

#include "platform/Language.h"

namespace kova {

namespace {

bool IsLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// The letter after a '&' that is not "&&", if any.
QChar MnemonicOf(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] == u'&') {
            ++i;
            continue;
        }
        return text[i + 1].toUpper();
    }
    return {};
}

// Where to put '&' in `words`: a word's first letter, else any letter; -1 for none free.
qsizetype FreeLetterAt(const QString& words, const QSet<QChar>& used)
{
    for (qsizetype i = 0; i < words.size(); ++i)
        if (IsLetter(words[i]) && (i == 0 || !IsLetter(words[i - 1])) && !used.contains(words[i].toUpper()))
            return i;
    for (qsizetype i = 0; i < words.size(); ++i)
        if (IsLetter(words[i]) && !used.contains(words[i].toUpper()))
            return i;
    return -1;
}

} // namespace

void AddMnemonics(QWidget* window, bool checkBoxes)
{
    QSet<QChar> used;
    for (QMenuBar* bar : window->findChildren<QMenuBar*>())
        for (QAction* menu : bar->actions())
            used.insert(MnemonicOf(menu->text()));
    for (QLabel* label : window->findChildren<QLabel*>())
        used.insert(MnemonicOf(label->text()));
    QList<QAbstractButton*> buttons;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (b->window() == window &&
            (qobject_cast<QPushButton*>(b) != nullptr || (checkBoxes && qobject_cast<QCheckBox*>(b) != nullptr)))
            buttons << b;
    // Buttons choose first: a check box can do with any letter.
    std::stable_partition(buttons.begin(), buttons.end(),
                          [](QAbstractButton* b) { return qobject_cast<QPushButton*>(b) != nullptr; });
    for (QAbstractButton* b : buttons)
        used.insert(MnemonicOf(b->text()));
    used.remove(QChar());
    for (QAbstractButton* b : buttons) {
        const QString text = b->text();
        if (text.isEmpty() || !MnemonicOf(text).isNull())
            continue;
        const bool latin = std::any_of(text.begin(), text.end(), IsLetter);
        if (latin) {
            if (const qsizetype at = FreeLetterAt(text, used); at >= 0) {
                used.insert(text[at].toUpper());
                b->setText(text.left(at) + u'&' + text.mid(at));
                continue;
            }
        }
        // A Chinese caption borrows a letter of its English name; one whose
        // own letters are taken gets any free one.
        const char* english = latin ? nullptr : English(text.toStdString());
        QString source = english != nullptr ? QString::fromUtf8(english) : QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
        source.remove(u'&');
        qsizetype at = FreeLetterAt(source, used);
        if (at < 0) {
            source = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
            at = FreeLetterAt(source, used);
        }
        if (at < 0)
            continue;
        const QChar letter = source[at].toUpper();
        used.insert(letter);
        // Before a trailing ellipsis, as in "保存(&S)…".
        qsizetype end = text.size();
        if (text.endsWith(u'…'))
            end -= 1;
        else if (text.endsWith(QStringLiteral("...")))
            end -= 3;
        b->setText(text.left(end) + QStringLiteral("(&") + letter + u')' + text.mid(end));
    }
}

} // namespace kova
