#pragma once
// What the program sets up once, before its first window: its name and the
// language of Qt's own texts (file dialogs, standard buttons).
class QApplication;

namespace kova {

void SetUpApplication(QApplication& app);

} // namespace kova
