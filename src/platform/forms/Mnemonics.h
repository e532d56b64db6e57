#pragma once
// Alt+letter for every button of a window, each letter once: from the
// button's own words in English, from its English name under Chinese, shown
// the way Chinese programs show it ("清空(&C)").
#include <QWidget>

namespace kova {

// Push buttons (and check boxes, unless they are a form's fields) under
// `window`, in the order they were made; letters the window's menus or
// labels already use are left to them.
void AddMnemonics(QWidget* window, bool checkBoxes = true);

} // namespace kova
