// Form tests need one QApplication for the whole run.
#include <QApplication>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "platform/forms/AppSetup.h"

int main(int argc, char** argv)
{
    // What the window remembers goes to a folder of the run's own, never the user's.
    char config[] = "/tmp/kova-forms-config-XXXXXX";
    if (mkdtemp(config) != nullptr)
        setenv("XDG_CONFIG_HOME", config, 1);
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    kova::SetUpApplication(app,
                           kova::Language::Chinese); // as the program does, whatever the machine's locale
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    std::error_code ec;
    std::filesystem::remove_all(config, ec);
    return status;
}
