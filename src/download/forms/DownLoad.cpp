#include "download/forms/DownLoad.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <thread>

#include "download/DownLoad.h"
#include "platform/forms/QtDispatcher.h"
#include "platform/forms/QtPrompt.h"

namespace kova {

namespace {

QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The transfer runs on a worker so the window keeps painting; its messages
// are still shown by the user-interface thread.
class HandedOverPrompt final : public Prompt {
public:
    HandedOverPrompt(Prompt& inner, UiDispatcher& ui) : inner_(inner), ui_(ui) {}
    void message(const std::string& text, const std::string& caption, Icon icon) override
    {
        ui_.runOnUi([&] { inner_.message(text, caption, icon); });
    }
    bool confirm(const std::string& text, const std::string& caption, Icon icon) override
    {
        bool ok = false;
        ui_.runOnUi([&] { ok = inner_.confirm(text, caption, icon); });
        return ok;
    }
    std::optional<FileChoice> openFile(const std::string& filter) override { return inner_.openFile(filter); }
    std::optional<FileChoice> saveFile(const std::string& filter) override { return inner_.saveFile(filter); }

private:
    Prompt& inner_;
    UiDispatcher& ui_;
};

} // namespace

TDownDialog::TDownDialog(PortIO& link, Prompt& prompt, QWidget* parent)
    : QDialog(parent), link_(link), prompt_(prompt)
{
    setObjectName("DownDialog");
    setWindowTitle(U(kCaptionDownload));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(432, 116);

    EtDownFile = new QLineEdit(this);
    EtDownFile->setObjectName("EtDownFile");
    EtDownFile->setReadOnly(true);
    EtDownFile->setEnabled(false);
    EtDownFile->setGeometry(10, 12, 412, 24);
    Button1 = new QPushButton(U("浏览"), this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(246, 46, 80, 26);
    connect(Button1, &QPushButton::clicked, this, &TDownDialog::Button1Click);
    BtDownLoad = new QPushButton(U("下载"), this);
    BtDownLoad->setObjectName("BtDownLoad");
    BtDownLoad->setGeometry(342, 46, 80, 26);
    BtDownLoad->setEnabled(false);
    connect(BtDownLoad, &QPushButton::clicked, this, &TDownDialog::BtDownLoadClick);
    ProcessBar = new QProgressBar(this);
    ProcessBar->setObjectName("ProcessBar");
    ProcessBar->setRange(0, 100);
    ProcessBar->setValue(0);
    ProcessBar->setGeometry(0, 92, 432, 24);

    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [] { OpenHelpFile(); });
}

void TDownDialog::Button1Click()
{
    if (std::optional<FileChoice> choice = prompt_.openFile(kDownloadFilter)) {
        BtDownLoad->setEnabled(true);
        EtDownFile->setText(QString::fromStdString(choice->path));
    }
}

void TDownDialog::BtDownLoadClick()
{
    const std::string path = EtDownFile->text().toStdString();
    QtDispatcher ui;
    HandedOverPrompt prompt(prompt_, ui);
    QEventLoop busy;
    DownloadOutcome outcome = DownloadOutcome::Done;
    DownloadContext d{link_, prompt, SystemClock::instance(), [this](int bar, std::uint64_t, std::uint64_t) {
                          QMetaObject::invokeMethod(
                              ProcessBar, [this, bar] { ProcessBar->setValue(bar); }, Qt::QueuedConnection);
                      }};
    setEnabled(false);
    std::thread worker([&] {
        outcome = DownloadFile(d, path);
        QMetaObject::invokeMethod(
            &busy, [&busy] { busy.quit(); }, Qt::QueuedConnection);
    });
    busy.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    QCoreApplication::processEvents(); // the last bar position
    setEnabled(true);
    if (outcome == DownloadOutcome::EmptyFile) {
        BtDownLoad->setEnabled(false);
        EtDownFile->clear();
    }
}

} // namespace kova
