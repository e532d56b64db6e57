#pragma once
// The receive area as bytes: what the pane holds is exactly what came, one
// byte per byte, and the screen a view of it. Only the rows a window shows
// are ever turned into text, so a long session costs its bytes and a small
// index, not a laid-out document.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kova {

// The text view of bytes: GBK characters, CR LF as a line break, any other
// control byte as its visible control picture (U+2400 block). Every byte
// the printer sent shows, zero bytes included.
std::string DisplayText(std::string_view bytes);

class ReceivePane {
public:
    const std::string& bytes() const { return bytes_; }
    std::size_t size() const { return bytes_.size(); }
    bool Hex() const { return hex_; } // Cb_ShowHex1

    // Puts a received chunk, whole, over the bytes [from, to) (the
    // selection; from == to for none); returns the offset just after it.
    std::size_t insert(std::string_view chunk, std::size_t from, std::size_t to);
    // Forgets every byte and gives their memory back.
    void clear();
    // The hex box changed; false when there was nothing to convert (an empty
    // area just stays unchecked).
    bool setHex(bool checked);
    // The bytes a save writes: what came, in either view.
    const std::string& bytesToSave() const { return bytes_; }

    // Layout: rows of at most `columns` columns (a character of ASCII or a
    // control picture takes one, a Chinese character two, a byte in hex view
    // three); a line break ends its row.
    void setColumns(std::size_t columns);
    std::size_t columns() const { return columns_; }
    std::size_t rows() const { return rows_.size(); }
    std::size_t rowStart(std::size_t row) const { return rows_[row]; }
    // Where the row's shown text ends: before its line break, if it has one.
    std::size_t rowTextEnd(std::size_t row) const;
    std::size_t rowOf(std::size_t offset) const;
    // How many bytes the shown unit at `offset` takes: a CR LF pair or a
    // Chinese character (text view) is two, anything else one.
    std::size_t unitLength(std::size_t offset) const;
    // The offset of the unit that ends at `offset`.
    std::size_t unitBefore(std::size_t offset) const;
    // The shown text of bytes [from, to), UTF-8, '\n' for a line break; the
    // range starts and ends between units.
    std::string shownText(std::size_t from, std::size_t to) const;

private:
    bool lineBreakAt(std::size_t offset) const;
    std::size_t unitWidth(std::size_t length) const;
    void reflow(std::size_t fromRow);
    void pushRow(std::size_t start);

    std::string bytes_;
    bool hex_ = false;
    std::size_t columns_ = 80;
    std::vector<std::size_t> rows_{0}; // the byte offset each row starts at
};

} // namespace kova
