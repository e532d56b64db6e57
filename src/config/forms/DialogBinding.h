#pragma once
// The configuration dialog's widgets as views of values: each parameter of
// the model's table bound, by its name, to its edit, radio group or check
// boxes.
#include <string_view>
#include <vector>

#include "config/ModelDescription.h"
#include "config/ParamValues.h"

class QString;
class QWidget;

namespace kova {

class DialogBinding {
public:
    // The widgets are the dialog's children, named after their parameters.
    DialogBinding(const ModelDescription& description, QWidget& dialog);

    // Values into the widgets; the baud list as the state has it.
    void show(const ParamValues& values, const EepromState& state);
    // The widgets into values; a flag word's bits that no field stores come
    // from the state's last word.
    void take(ParamValues& values, const EepromState& state) const;

private:
    QWidget* widget(std::string_view name) const;
    void fillRadioGroup(QWidget* group, const std::vector<QString>& items, int item);

    const ModelDescription& description_;
    QWidget& dialog_;
};

// A radio button shows its item translated and keeps the table's text here.
inline constexpr const char* kItemProperty = "kovaItem";
// How many columns a radio group lays its buttons out in.
inline constexpr const char* kColumnsProperty = "kovaColumns";
// Lays a radio group's buttons out in its columns.
void ArrangeRadios(QWidget* group);

} // namespace kova
