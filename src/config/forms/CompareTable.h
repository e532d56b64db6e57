#pragma once
// The parameters in which the dialog's values and a file differ, as a small
// table beside the configuration dialog.
#include <QDialog>
#include <vector>

#include "config/ParamView.h"

namespace kova {

class TCompareTable : public QDialog {
    Q_OBJECT
public:
    TCompareTable(const std::vector<ParamChange>& changes, const QString& fileName, QWidget* parent);
};

} // namespace kova
