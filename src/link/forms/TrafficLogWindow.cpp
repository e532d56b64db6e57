/*
 * Moves the link's closed traffic lines from the shared TrafficLog onto a read-only view and, when
 * the box is checked, into a TrafficFile. Every path goes through pull, which takes the waiting
 * lines, writes each to the open file, appends them to the view and reports a write error once. A
 * timer flushes idle lines and pulls only while the window is visible or a file is open. Clear,
 * save and the file box each pull first, so no line reaches the screen without also reaching an
 * open file.
 */
#include "link/forms/TrafficLogWindow.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/forms/Mnemonics.h"
#include "platform/forms/AppSetup.h"
#include "platform/Language.h"
#include "platform/TextFiles.h"

namespace kova {

namespace {

QString U(const char* utf8)
{
    return Tq(utf8);
}

constexpr const char* kLogTitle = QT_TRANSLATE_NOOP("link", "通信记录");
constexpr const char* kLogFilter = QT_TRANSLATE_NOOP("link", "通信记录(*.log)|*.log|所有文件(*.*)|*.*");
// Four ticks a second at most, so lines reach the screen within about a quarter second.
constexpr int kPullMs = 250;

} // namespace

TTrafficLog::TTrafficLog(TrafficLog& log, Prompt& prompt, QWidget* parent)
    : QWidget(parent, Qt::Window), log_(log), prompt_(prompt)
{
    setObjectName("TrafficLog");
    setWindowTitle(U(kLogTitle));
    resize(760, 420);

    view_ = new QPlainTextEdit(this);
    view_->setObjectName("LogView");
    view_->setReadOnly(true);
    view_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The view drops its oldest blocks beyond kShownLines; an open file still receives every line.
    view_->setMaximumBlockCount(kShownLines);
    view_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    auto* clear = new QPushButton(U(QT_TRANSLATE_NOOP("link", "清空")), this);
    clear->setObjectName("BtClear");
    connect(clear, &QPushButton::clicked, this, &TTrafficLog::clearClick);
    auto* save = new QPushButton(U(QT_TRANSLATE_NOOP("link", "保存…")), this);
    save->setObjectName("BtSave");
    connect(save, &QPushButton::clicked, this, &TTrafficLog::saveClick);
    toFile_ = new QCheckBox(U(QT_TRANSLATE_NOOP("link", "记录到文件…")), this);
    toFile_->setObjectName("CbToFile");
    connect(toFile_, &QCheckBox::clicked, this, &TTrafficLog::toFileClick);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(clear);
    buttons->addWidget(save);
    buttons->addWidget(toFile_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(view_);

    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, [this] {
        // Idle lines are flushed on every tick, but taken only when someone sees them or a file
        // records them; otherwise they wait in the log.
        log_.flushIdle();
        if (isVisible() || file_.isOpen())
            pull();
    });
    timer_->start(kPullMs);
    AddMnemonics(this);
}

TTrafficLog::~TTrafficLog()
{
    // Whatever the link said last still reaches the file.
    log_.flush();
    pull();
}

void TTrafficLog::showEvent(QShowEvent* event)
{
    // Pulled before showing, so the window opens with the lines that waited while it was hidden.
    pull();
    QWidget::showEvent(event);
}

void TTrafficLog::keyPressEvent(QKeyEvent* event)
{
    // A window of its own, so no dialog closes it on Esc for us.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TTrafficLog::pull()
{
    const std::vector<TrafficLine> lines = log_.take();
    if (lines.empty())
        return;
    QString shown;
    for (const TrafficLine& line : lines) {
        // Each line gets its own newline for the file; for two lines "a" and "b" shown becomes
        // "a\nb\n", chopped to "a\nb" since appendPlainText starts its own paragraph.
        const std::string text = FormatTrafficLine(line) + "\n";
        if (file_.isOpen())
            file_.write(text);
        shown += QString::fromUtf8(text);
    }
    shown.chop(1);
    view_->appendPlainText(shown);
    // New lines scroll down, never sideways: a line's start is what tells it.
    // A selection being copied stays as it is.
    if (!view_->textCursor().hasSelection()) {
        // End, then StartOfBlock, leaves the cursor at column 0 of the last line, so the view
        // follows new lines without scrolling right.
        QTextCursor cursor = view_->textCursor();
        cursor.movePosition(QTextCursor::End);
        cursor.movePosition(QTextCursor::StartOfBlock);
        view_->setTextCursor(cursor);
    }
    if (!file_.error().empty()) {
        // Copied first, because stopFile closes the file whose error this is; the file is stopped
        // so later pulls write nothing more to it.
        const std::string why = file_.error();
        stopFile();
        prompt_.message(std::string(kTrafficLogFailText) + "\n" + why, kLogTitle, Icon::Error);
    }
}

void TTrafficLog::clearClick()
{
    pull(); // into the file, if it is on, before the screen forgets them
    view_->clear();
}

void TTrafficLog::saveClick()
{
    // flush before pull, so the saved text includes the lines the link has not closed yet.
    log_.flush();
    pull();
    const std::optional<FileChoice> choice = prompt_.saveFile(kLogFilter);
    if (!choice)
        return;
    // Saves what the view holds, at most kShownLines lines; an empty view writes an empty file,
    // else a final newline is added.
    const QString text = view_->toPlainText();
    SaveBytesReporting(choice->path, text.isEmpty() ? std::string() : (text + "\n").toStdString(), prompt_);
}

void TTrafficLog::toFileClick(bool checked)
{
    if (!checked) {
        stopFile();
        return;
    }
    // Pending lines go to the screen while no file is open, then reach the new file once as part
    // of the shown text, never twice.
    pull();
    const std::optional<FileChoice> choice = prompt_.saveFile(kLogFilter);
    std::string error;
    // The dialog asked before replacing; the lines already shown start the file.
    if (choice && file_.open(choice->path, error, true)) {
        if (const QString shown = view_->toPlainText(); !shown.isEmpty())
            file_.write((shown + "\n").toStdString());
        toFile_->setToolTip(QString::fromStdString(choice->path));
        return;
    }
    // Cancelling the dialog or failing to open unchecks the box; only a failed open, not a cancel,
    // shows a message.
    toFile_->setChecked(false);
    if (choice)
        prompt_.message(std::string(kTrafficLogFailText) + "\n" + error, kLogTitle, Icon::Error);
}

// Shared by unchecking and by a write error, so the box and its tooltip path always match whether
// a file is open.
void TTrafficLog::stopFile()
{
    file_.close();
    toFile_->setChecked(false);
    toFile_->setToolTip({});
}

} // namespace kova
