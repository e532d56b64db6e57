#pragma once
// The receive area as bytes: what the pane holds is the truth, the widget a
// view of it. Every byte the printer sent shows, zero bytes included.
#include <cstddef>
#include <string>
#include <string_view>

namespace kova {

// The widget text of pane bytes: GBK characters, CR LF as a line break, any
// other control byte as its visible control picture (U+2400 block). Every
// unit of bytes becomes exactly one character, so positions map both ways.
std::string DisplayText(std::string_view bytes);
std::size_t DisplayLength(std::string_view bytes);
// Byte offset where the display character at charIndex starts (size at the end).
std::size_t ByteOffsetOfChar(std::string_view bytes, std::size_t charIndex);

class ReceivePane {
public:
    // A change as the widget applies it: replace removeChars characters at atChar by insert (UTF-8).
    struct Edit {
        std::size_t atChar = 0;
        std::size_t removeChars = 0;
        std::string insert;
    };

    const std::string& Text() const { return text_; } // received bytes, or hex-view text
    bool Hex() const { return hex_; }                 // Cb_ShowHex1
    std::size_t chars() const { return chars_; }      // display length

    // Inserts a received chunk, whole, over the selection [fromChar, toChar)
    // of the display, as hex-view text in hex view; caretChar is where the
    // caret goes (after the insertion).
    Edit insertReceived(std::string_view chunk, std::size_t fromChar, std::size_t toChar,
                        std::size_t& caretChar);
    void clear();
    // The hex box changed; false when there was nothing to convert (an empty
    // area just stays unchecked). The widget shows DisplayText(Text()) anew.
    bool setHex(bool checked);
    // The bytes a save writes.
    std::string bytesToSave() const;

private:
    std::string text_;
    bool hex_ = false;
    std::size_t chars_ = 0;
};

} // namespace kova
