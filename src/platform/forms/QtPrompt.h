#pragma once
// The Prompt of the window program: real modal boxes and file dialogs.
#include <QWidget>

#include "platform/Prompt.h"

namespace kova {

class QtPrompt final : public Prompt {
public:
    explicit QtPrompt(QWidget* owner) : owner_(owner) {}
    void message(const std::string& text, const std::string& caption, Icon icon) override;
    bool confirm(const std::string& text, const std::string& caption, Icon icon, Choices choices) override;
    std::optional<FileChoice> openFile(const std::string& filter) override;
    std::optional<FileChoice> saveFile(const std::string& filter) override;

    // "name|patterns|name|patterns" as Qt's "name;;name".
    static QStringList QtFilters(const std::string& filter);

private:
    QWidget* owner_;
};

// Opens the help page with the desktop's handler; without one, says where the page is.
void OpenHelpFile();

} // namespace kova
