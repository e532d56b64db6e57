#pragma once
// The model B configuration dialog: the shared table-built dialog over model
// B's table, without the help short-cut of model A.
#include "config/forms/EepromSet.h"

namespace kova {

// Model B's flag words and baud list outlive each dialog.
EepromState& EepRomType3State();

class TEepRomType3 : public TParamDialog {
    Q_OBJECT

public:
    TEepRomType3(PortIO& link, Prompt& prompt, QWidget* parent = nullptr);

    EepromState& state() { return EepRomType3State(); }

public slots:
    void FormCreate();
    void FormShow() override;
    void btnReadPrintClick();
    void btnSetPrintClick();
    void btnReadFileClick();
    void btnWrintFileClick();
};

} // namespace kova
