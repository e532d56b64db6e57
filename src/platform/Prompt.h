#pragma once
// Message boxes, confirmations and file dialogs, as the engine asks for them:
// the forms show real dialogs, tests record what was asked, kova prints.
// Texts are UTF-8.
#include <optional>
#include <string>

namespace kova {

enum class Icon { None, Information, Warning, Error, Question };

// The buttons of a confirmation and which one Return presses.
enum class Choices {
    OkCancel,     // OK is the default
    OkCancelSafe, // Cancel is the default: what OK starts cannot be undone
    YesNo,        // Yes is the default
};

struct FileChoice {
    std::string path;
    int filterIndex = 0; // which entry of the filter the user had chosen, from 0
};

class Prompt {
public:
    virtual ~Prompt() = default;
    virtual void message(const std::string& text, const std::string& caption, Icon icon = Icon::None) = 0;
    // True for OK or Yes.
    virtual bool confirm(const std::string& text, const std::string& caption, Icon icon = Icon::Question,
                         Choices choices = Choices::OkCancel) = 0;
    // filter is "name|patterns|name|patterns", e.g. "文本文件(*.txt)|*.txt|所有文件(*.*)|*.*".
    virtual std::optional<FileChoice> openFile(const std::string& filter) = 0;
    // Asks before overwriting an existing file.
    virtual std::optional<FileChoice> saveFile(const std::string& filter) = 0;
};

} // namespace kova
