/*
 * Picks the dialog's look from the model: both looks are built once, on the first call, and kept
 * for the program's life. Look B goes only to the very object ModelB() returns, compared by
 * address. Every other description gets look A, with F1 help and a status bar that follows the
 * link's kind.
 */
#include "config/forms/DialogLook.h"

#include "platform/Language.h"

namespace kova {

const DialogLook& LookOf(const ModelDescription& description)
{
    static const DialogLook kLookA{.objectName = "FormEeprom",
                                   .width = 720,
                                   .height = 462,
                                   .panelWidths = {150, 160, 50},
                                   .initialStatus = {},
                                   .helpKey = true,
                                   .followsLinkKind = true};
    static const DialogLook kLookB{.objectName = "EepRomType3",
                                   .width = 668,
                                   .height = 473,
                                   .panelWidths = {150, 165, 350},
                                   .initialStatus = QT_TRANSLATE_NOOP("config", "端口名称:"),
                                   .helpKey = false,
                                   .followsLinkKind = false};
    return &description == &ModelB() ? kLookB : kLookA;
}

} // namespace kova
