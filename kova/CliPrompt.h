#pragma once
// The Prompt of the command line: results on standard output, every other
// message on standard error, confirmations asked on a terminal only.
#include <unistd.h>

#include <iostream>

#include "Kova.h"

#include "platform/Language.h"
#include "platform/Prompt.h"

namespace kova::cli {

class CliPrompt final : public Prompt {
public:
    explicit CliPrompt(bool yes = false) : yes_(yes) {}
    bool refused = false; // a confirmation that could not be asked

    void message(const std::string& zhText, const std::string&, Icon icon) override
    {
        const std::string text = TrLines(zhText);
        if (icon == Icon::Information)
            PrintOut(text + (text.empty() || text.back() != '\n' ? "\n" : ""));
        else
            PrintErr("kova: " + text + "\n");
    }
    bool confirm(const std::string& zhText, const std::string&, Icon, Choices) override
    {
        const std::string text = TrLines(zhText);
        if (yes_)
            return true;
        if (!::isatty(STDIN_FILENO)) {
            PrintErr("kova: " + text + "\nkova: " +
                     Tr(QT_TRANSLATE_NOOP("kova", "已拒绝: 标准输入不是终端, 无法询问; 要同意请给出 --yes")) + "\n");
            refused = true;
            return false;
        }
        PrintErr(text + " [y/N] ");
        std::string answer;
        std::getline(std::cin, answer);
        refused = !(answer == "y" || answer == "Y" || answer == "yes");
        return !refused;
    }
    std::optional<FileChoice> openFile(const std::string&) override { return std::nullopt; }
    std::optional<FileChoice> saveFile(const std::string&) override { return std::nullopt; }

private:
    bool yes_;
};

} // namespace kova::cli
