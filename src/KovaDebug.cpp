// The program entry: the application, then the main window, then the device
// test form, then the message loop.
#include <cstdio>
#include <cstring>

#include <QApplication>

#include "platform/forms/AppSetup.h"
#include "devicetest/forms/DeviceTest.h"
#include "terminal/forms/FormMain.h"

int main(int argc, char** argv)
{
    // Before QApplication, so that it answers without a display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("KovaDebug %s\n", KOVA_VERSION);
            return 0;
        }
    }
    QApplication app(argc, argv);
    kova::SetUpApplication(app);
    kova::TMainForm mainForm;
    // Made at start-up and never shown; the hidden menu item opens a fresh one.
    kova::TTestDevice testDevice(mainForm.session().worker(), mainForm.prompt(), &mainForm);
    mainForm.show();
    return QApplication::exec();
}
