// The program entry: the application, then the main window, then the device
// test form, then the message loop.
#include <QApplication>

#include "platform/AppTexts.h"
#include "devicetest/forms/DeviceTest.h"
#include "terminal/forms/FormMain.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(kova::kAppTitle));
    QApplication::setApplicationDisplayName(QString::fromUtf8(kova::kAppTitle));
    kova::TMainForm mainForm;
    // Made at start-up and never shown; the hidden menu item opens a fresh one.
    kova::TTestDevice testDevice(mainForm.link(), mainForm.prompt(), mainForm.receiveControl(), &mainForm);
    mainForm.show();
    return QApplication::exec();
}
