#pragma once
// The 20 command pages behind the terminal's send area, and the page's file.
#include <array>
#include <optional>
#include <string>

#include "platform/Prompt.h"

namespace kova {

inline constexpr int kPageCount = 20;

class CommandPages {
public:
    int CurrentPage = 0;                          // 0..kPageCount-1
    std::array<std::string, kPageCount> PageText; // GBK bytes, CR LF line breaks
    std::array<bool, kPageCount> PageIsHex{};     // PageText is hex-view text
    std::string PageFileName;                     // remembered by save, forgotten on every page change
    // The file the last open, save or save as that went through used.
    std::string lastFile;
    // Where the hex text of the last refused step went wrong (a byte offset).
    std::optional<std::size_t> hexFault;

    std::string label() const;
    bool canGoPrevious() const { return CurrentPage > 0; }
    bool canGoNext() const { return CurrentPage < kPageCount - 1; }

    // sendText is what the send area holds, hexView whether it is in hex view.
    // They return what the send area shows next, or nullopt when refused (the
    // message is already shown) or when there is nothing to do.
    std::optional<std::string> next(const std::string& sendText, bool hexView, Prompt& prompt);
    std::optional<std::string> previous(const std::string& sendText, bool hexView, Prompt& prompt);
    std::optional<std::string> open(bool hexView, Prompt& prompt);
    bool save(const std::string& sendText, bool hexView, Prompt& prompt);
    bool saveAs(const std::string& sendText, bool hexView, Prompt& prompt);

private:
    std::optional<std::string> sendBytes(const std::string& sendText, bool hexView, const char* tooLong,
                                         Prompt& prompt);
    std::optional<std::string> move(int step, const std::string& sendText, bool hexView, Prompt& prompt);
};

} // namespace kova
