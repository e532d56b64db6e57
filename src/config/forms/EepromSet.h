#pragma once
// The model A configuration dialog.
#include "config/forms/ParamDialog.h"

namespace kova {

class TFormEeprom : public TParamDialog {
    Q_OBJECT

public:
    TFormEeprom(PortIO& link, Prompt& prompt, EepromState& state, QWidget* parent = nullptr)
        : TParamDialog(ModelA(), link, prompt, state, parent)
    {
    }
};

} // namespace kova
