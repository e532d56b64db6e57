/*
 * Builds the download dialog (a read-only path field, a browse button, a download button and a 0
 * to 100 bar) and hands the transfer itself to DownloadFile as a LinkJobs job. Choosing a file
 * enables the download button. Pressing it sets busy_, clears the shared stop flag and disables
 * both buttons. The job's progress callback posts bar values back through the UI mailbox, and its
 * completion handler clears busy_ and re-enables the buttons. While busy_ is set, reject turns Esc
 * and the close box into a stop request, so the dialog stays open until the transfer ends.
 */
#include "download/forms/DownLoad.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>

#include "platform/forms/Mnemonics.h"
#include "download/DownLoad.h"
#include "platform/forms/AppSetup.h"
#include "platform/forms/QtPrompt.h"
#include "platform/Language.h"

namespace kova {

namespace {

// Turns a source text into a translated QString through Tq, for widget captions.
QString U(const char* utf8)
{
    return Tq(utf8);
}

} // namespace

TDownDialog::TDownDialog(LinkWorker& worker, Prompt& prompt, QWidget* parent)
    : QDialog(parent), jobs_(worker, prompt), prompt_(prompt)
{
    setObjectName("DownDialog");
    setWindowTitle(U(kCaptionDownload));
    // CustomizeWindowHint with only the title and close hints leaves out the window's other
    // default buttons; the size is fixed because every child below has absolute geometry.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(432, 116);

    EtDownFile = new QLineEdit(this);
    EtDownFile->setObjectName("EtDownFile");
    EtDownFile->setReadOnly(true);
    // The path only ever comes from the Browse button, so the field is neither editable nor
    // focusable.
    EtDownFile->setEnabled(false);
    EtDownFile->setGeometry(10, 12, 412, 24);
    Button1 = new QPushButton(U(QT_TRANSLATE_NOOP("download", "浏览")), this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(246, 46, 80, 26);
    connect(Button1, &QPushButton::clicked, this, &TDownDialog::Button1Click);
    BtDownLoad = new QPushButton(U(QT_TRANSLATE_NOOP("download", "下载")), this);
    BtDownLoad->setObjectName("BtDownLoad");
    BtDownLoad->setGeometry(342, 46, 80, 26);
    // Starts disabled; Button1Click enables it once a file has been chosen.
    BtDownLoad->setEnabled(false);
    connect(BtDownLoad, &QPushButton::clicked, this, &TDownDialog::BtDownLoadClick);
    ProcessBar = new QProgressBar(this);
    ProcessBar->setObjectName("ProcessBar");
    ProcessBar->setRange(0, 100);
    ProcessBar->setValue(0);
    ProcessBar->setGeometry(0, 92, 432, 24);

    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [] { OpenHelpFile(); });
    AddMnemonics(this);
}

void TDownDialog::Button1Click()
{
    // A cancelled file dialog gives an empty optional, which leaves both the field and the button
    // as they were.
    if (std::optional<FileChoice> choice = prompt_.openFile(kDownloadFilter)) {
        BtDownLoad->setEnabled(true);
        EtDownFile->setText(QString::fromStdString(choice->path));
    }
}

// The transfer runs on a worker, so the window paints, the bar moves and Esc
// or the close box can stop it between two writes.
void TDownDialog::BtDownLoadClick()
{
    // A second click while a transfer runs does nothing.
    if (busy_)
        return;
    // Clearing the flag here keeps a stop left over from the previous transfer from ending this
    // one at its first write.
    const std::string path = EtDownFile->text().toStdString();
    *stopRequested_ = false;
    busy_ = true;
    Button1->setEnabled(false);
    BtDownLoad->setEnabled(false);
    // The worker lambda captures copies of these pointers and handles, not the dialog, and it
    // reaches widgets only through ui.post.
    UiMailbox::Handle ui = jobs_.ui();
    QProgressBar* bar = ProcessBar;
    LinkWorker* worker = &jobs_.worker();
    jobs_.run<DownloadOutcome>(
        [path, ui, bar, worker, stop = stopRequested_, upgrading = upgrading_](PortIO& io, Prompt& prompt) {
            DownloadContext d{io, prompt, io.clock(),
                              [ui, bar](int value, std::uint64_t, std::uint64_t) {
                                  // The value reaches the bar on the UI side through the mailbox;
                                  // the sent and size arguments are not used.
                                  ui.post([bar, value] { bar->setValue(value); });
                              },
                              [stop, worker] { return stop->load() || worker->stopRequested(); }, upgrading};
            return DownloadFile(d, path);
        },
        [this](const DownloadOutcome& outcome) {
            // Completion clears busy_ first, so reject closes the dialog again and a new click can
            // start another transfer.
            busy_ = false;
            Button1->setEnabled(true);
            BtDownLoad->setEnabled(true);
            // An empty file clears the path and leaves Download disabled, so another file has to
            // be chosen first.
            if (outcome == DownloadOutcome::EmptyFile) {
                BtDownLoad->setEnabled(false);
                EtDownFile->clear();
            }
        });
}

void TDownDialog::reject()
{
    // The person has already asked to stop, so Yes is the default.
    if (busy_) {
        // Once a stop has been requested, later presses of Esc neither ask again nor close.
        // Returning keeps the dialog open until the transfer's completion clears busy_.
        if (!*stopRequested_ &&
            prompt_.confirm(kAskStopDownload, kCaptionDownload, Icon::Question, Choices::YesNo))
            *stopRequested_ = true;
        return;
    }
    // When no transfer runs, Esc and the close box close the dialog normally.
    QDialog::reject();
}

} // namespace kova
