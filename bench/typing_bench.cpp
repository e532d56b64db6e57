// Whole-run figure: typing into a send area that already holds 1 MiB of
// command text, measured per key from the key event to an idle window.
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/RecordingPrompt.h"
#include "terminal/forms/FormMain.h"

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kova::RecordingPrompt prompt;
    kova::TMainForm form(&prompt);
    form.show();
    // Looked up by object name, so the send area's editor must be named MemoSend.
    auto* memo = form.findChild<QPlainTextEdit*>("MemoSend");
    QString text;
    const QString line = QString::fromUtf8("<\\x02>L\n<\\x02>D11\n1911A1801000020打印测试 ABCDEF\nE\n");
    // Appends the line until the text holds at least 1 << 20 UTF-16 units.
    while (text.size() < (1 << 20))
        text += line;
    memo->setPlainText(text);
    memo->setFocus();
    // Lets the initial layout and paint finish, so they are not timed along with the first key.
    QApplication::processEvents();

    auto typeAt = [&](QTextCursor::MoveOperation where, int keys) {
        QTextCursor c = memo->textCursor();
        c.movePosition(where);
        // Start only selects this branch: the cursor is then set to the midpoint of the text.
        if (where == QTextCursor::Start)
            c.setPosition(static_cast<int>(text.size() / 2));
        memo->setTextCursor(c);
        std::vector<double> ms;
        for (int i = 0; i < keys; ++i) {
            QElapsedTimer t;
            t.start();
            // The letters cycle from A to Z, and the key code and the key's text stay in step.
            const QChar ch = QChar('A' + i % 26);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_A + i % 26, Qt::NoModifier, ch);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_A + i % 26, Qt::NoModifier, ch);
            QApplication::sendEvent(memo, &press);
            QApplication::sendEvent(memo, &release);
            // Processing events before reading the timer puts the relayout and repaint that each
            // key causes into that key's figure.
            QApplication::processEvents();
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        std::sort(ms.begin(), ms.end());
        // With 200 sorted samples, index 100 is the median and the last entry is the worst.
        return std::pair{ms[ms.size() / 2], ms.back()};
    };
    const auto [endMedian, endWorst] = typeAt(QTextCursor::End, 200);
    const auto [midMedian, midWorst] = typeAt(QTextCursor::Start, 200);
    std::printf("typing into a 1 MiB send area: at the end median %.2f ms, worst %.2f ms; "
                "in the middle median %.2f ms, worst %.2f ms (goal: under 50 ms)\n",
                endMedian, endWorst, midMedian, midWorst);
    // Queues a yes answer, so a confirmation that close raises is answered.
    prompt.confirmAnswers = {true};
    form.close();
    return 0;
}
