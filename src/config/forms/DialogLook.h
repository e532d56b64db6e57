#pragma once
// How each model's configuration dialog looks: its name, size and status bar.
#include <string_view>

#include "config/ModelDescription.h"

namespace kova {

struct DialogLook {
    const char* objectName = "";
    int width = 0;
    int height = 0;
    int panelWidths[3] = {};
    std::string_view initialStatus;
    bool helpKey = false; // F1 opens the help
    // The status bar names a link of any kind, and a parallel link, which
    // cannot read, disables 读打印机; otherwise it names the serial port.
    bool followsLinkKind = false;
};

const DialogLook& LookOf(const ModelDescription& description);

} // namespace kova
