#pragma once
// The model B configuration dialog.
#include "config/forms/ParamDialog.h"

namespace kova {

class TEepRomType3 : public TParamDialog {
    Q_OBJECT

public:
    TEepRomType3(PortIO& link, Prompt& prompt, EepromState& state, QWidget* parent = nullptr)
        : TParamDialog(ModelB(), link, prompt, state, parent)
    {
    }
};

} // namespace kova
