// Form tests need one QApplication for the whole run.
#include <QApplication>
#include <gtest/gtest.h>

#include "platform/forms/AppSetup.h"

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    kova::SetUpApplication(app,
                           kova::Language::Chinese); // as the program does, whatever the machine's locale
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
