/*
 * Model A's read of the printer into the dialog and its update back. ReadPrinterA walks ParamMapA
 * in table order, fetching each word through ReadConfigWord (two words for a counter) and filling
 * the model with ShowWord or ShowCounter, while progress counts against the fixed kReadCountA.
 * UpdatePrinterA first gathers every word in kUpdateOrder through TakeWords, then checks and pads
 * them, and sends nothing until all have passed. Only then are the writes sent, bracketed by
 * CloseCommedCheck calls and closed by FinishUpdate. Each routine disables its own button while it
 * works and re-enables it through ReadFailed or UpdateFailed on any failure after that point.
 */
#include "config/ExchangeA.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "config/KovaRW.h"
#include "config/ParamMapA.h"

namespace kova {

namespace {

// Model A's write order; 0x40 sits among the extended words here, not where
// a read fetches it.
constexpr std::array<std::uint8_t, 67> kUpdateOrder = {
    0x00, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0E, 0x0F, 0x10, 0x11, 0x12, 0x13, 0x14,
    0x15, 0x16, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x50, 0x24, 0x25,
    0x26, 0x27, 0x28, 0x2A, 0x2B, 0x2C, 0x2D, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39,
    0x3A, 0x3B, 0x3E, 0x3F, 0x40, 0x41, 0x44, 0x45, 0x46, 0x47, 0x48, 0x4E, 0x4F, 0x51, 0x52, 0x42,
};

// Two uppercase hex digits, e.g. 0x0E gives "0E"; the four-byte buffer holds both digits and the
// terminator, and a uint8_t never needs more.
std::string AddressText(std::uint8_t address)
{
    char text[4];
    std::snprintf(text, sizeof text, "%02X", static_cast<unsigned>(address));
    return text;
}

// Appended to failure messages so the user sees the address involved, e.g. 0x40 shows as "0x40" on
// a new line.
std::string AddressLine(std::uint8_t address)
{
    return "\n地址:0x" + AddressText(address);
}

// Every message here uses the dialog caption and no icon.
void Show(ConfigContext& c, std::string_view text)
{
    c.prompt.message(std::string(text), std::string(kConfigCaption), Icon::None);
}

void Progress(ConfigContext& c, int done, int total)
{
    // The progress callback is optional; an empty one is skipped.
    if (c.progress)
        c.progress(done, total);
}

bool ReadFailed(ConfigContext& c, ConfigModel& model, std::string_view detail = {})
{
    // Re-enables the read button that ReadPrinterA disabled, and returns false so a caller can
    // return the result directly.
    Show(c, std::string(kReadFailText) + std::string(detail));
    model.at("btnReadPrint").enabled = true;
    return false;
}

bool UpdateFailed(ConfigContext& c, ConfigModel& model, std::string_view detail = {})
{
    // Re-enables the update button disabled before the writes, and returns false so a caller can
    // return the result directly.
    Show(c, std::string(kUpdateFailText) + std::string(detail));
    model.at("btnSetPrint").enabled = true;
    return false;
}

bool IsHexText(std::string_view text)
{
    // Empty text passes; callers drop empty words before calling.
    for (char ch : text) {
        const bool hex = (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F') || (ch >= 'a' && ch <= 'f');
        if (!hex)
            return false;
    }
    return true;
}

std::string ParamName(const ParamEntry& entry)
{
    // Both caption parts are joined, then a trailing ASCII colon and a trailing full-width colon
    // are dropped, e.g. "Speed:" becomes "Speed"; an empty result falls back to the control name.
    std::string name = std::string(entry.caption) + std::string(entry.caption2);
    for (std::string_view colon : {std::string_view(":"), std::string_view("：")}) {
        if (name.size() >= colon.size() && name.compare(name.size() - colon.size(), colon.size(), colon) == 0)
            name.resize(name.size() - colon.size());
    }
    return name.empty() ? std::string(entry.control) : name;
}

bool GateOpen(const ParamEntry& entry, const ConfigModel& model)
{
    // A row with no gate is always written. A row whose gate control is not in the model is
    // written too; otherwise it is written only while that control is enabled.
    if (entry.writeGate.empty())
        return true;
    const ControlValue* gate = model.find(entry.writeGate);
    return gate == nullptr || gate->enabled;
}

} // namespace

bool ReadPrinterA(ConfigContext& c, ConfigModel& model, EepromState& state)
{
    // A closed port returns before any button changes.
    if (!c.link.PortOpened) {
        Show(c, kPortNotOpenText);
        return false;
    }
    model.at("btnReadPrint").enabled = false;

    int done = 0;
    // Every fetched word, a counter's high word included, advances progress toward kReadCountA;
    // the lambda reports success unless the reply equals kReadFailed.
    auto read = [&](std::uint8_t address, std::string& word) {
        word = ReadConfigWord(c.link, AddressText(address), c.clock);
        Progress(c, ++done, kReadCountA);
        return word != kReadFailed;
    };
    // The distance counter's divisor needs the resolution, read after it.
    const ParamEntry* heldCounter = nullptr;
    std::string heldLow;
    std::string heldHigh;

    for (const ParamEntry& entry : ParamMapA()) {
        std::string word;
        if (!read(entry.address, word))
            return ReadFailed(c, model);
        // A counter takes its low word from address and its high word from highAddress. Both must
        // parse as hex numbers before either is shown, and a failure names whichever address did
        // not parse.
        if (entry.kind == ParamKind::Counter) {
            std::string high;
            if (!read(entry.highAddress, high))
                return ReadFailed(c, model);
            int unused = 0;
            if (!HexWordToInt(word, unused))
                return ReadFailed(c, model, AddressLine(entry.address));
            if (!HexWordToInt(high, unused))
                return ReadFailed(c, model, AddressLine(entry.highAddress));
            // A distance counter is held back until the resolution word at 0x0E has been shown;
            // any other counter is shown at once.
            if (entry.counterShow == CounterShow::Distance) {
                heldCounter = &entry;
                heldLow = word;
                heldHigh = high;
            } else {
                ShowCounter(entry, word, high, model);
            }
            continue;
        }
        if (!ShowWord(entry, word, model, state))
            return ReadFailed(c, model, AddressLine(entry.address));
        // The resolution is now in the model, so the held distance can be shown with it.
        if (entry.address == 0x0E && heldCounter != nullptr) {
            ShowCounter(*heldCounter, heldLow, heldHigh, model);
            heldCounter = nullptr;
        }
        // The word at 0x40 also goes to ApplyUsbDeviceId, after ShowWord has put it into the
        // model.
        if (entry.address == 0x40)
            ApplyUsbDeviceId(model, state, word);
    }
    // When no 0x0E row followed the distance counter, it is shown here with whatever resolution
    // the model holds.
    if (heldCounter != nullptr)
        ShowCounter(*heldCounter, heldLow, heldHigh, model);

    // Update and file-save become usable only after a complete read.
    Show(c, kReadDoneText);
    model.at("btnReadPrint").enabled = true;
    model.at("btnSetPrint").enabled = true;
    model.at("btnWrintFile").enabled = true;
    return true;
}

bool UpdatePrinterA(ConfigContext& c, ConfigModel& model, EepromState& state)
{
    // Everything is taken and checked first, so a bad value sends nothing.
    std::vector<AddressedWord> words;
    // Rows go in kUpdateOrder, not table order; an address with no table entry, or a row whose
    // gate is closed, is skipped.
    for (std::uint8_t address : kUpdateOrder) {
        const ParamEntry* entry = FindParamByAddress(address);
        if (entry == nullptr || !GateOpen(*entry, model))
            continue;
        // TakeWords appends the row's words; a failure names the row's address before anything is
        // sent.
        if (!TakeWords(*entry, model, state, words))
            return UpdateFailed(c, model, AddressLine(address));
    }
    std::vector<AddressedWord> out;
    for (AddressedWord& word : words) {
        // Words with empty text are dropped and never sent.
        if (word.text.empty())
            continue;
        // A non-hex word ends the update with a message naming the parameter, or its address when
        // no entry is found; the update button has not been disabled yet, so it is left alone.
        if (!IsHexText(word.text)) {
            const ParamEntry* entry = FindParamByAddress(word.address);
            const std::string name = entry != nullptr ? ParamName(*entry) : AddressText(word.address);
            Show(c, "“" + name + "”的值只能是十六进制数字!" + AddressLine(word.address));
            return false;
        }
        // The printer takes exactly four digits.
        if (word.text.size() < 4)
            word.text.insert(0, 4 - word.text.size(), '0');
        // Padding is on the left, e.g. "A1" goes out as "00A1"; text of four or more digits is
        // kept as it is.
        out.push_back(std::move(word));
    }

    // CloseCommedCheck(true) before the first write and CloseCommedCheck(false) after FinishUpdate
    // bracket the writes; a failure in between returns without the second call.
    CloseCommedCheck(c.link, true);
    model.at("btnSetPrint").enabled = false;
    // The progress total is the number of words actually sent, not kReadCountA.
    const int total = static_cast<int>(out.size());
    int done = 0;
    for (const AddressedWord& word : out) {
        if (!WriteConfigWord(c.link, AddressText(word.address), word.text))
            return UpdateFailed(c, model);
        Progress(c, ++done, total);
    }
    // FinishUpdate closes the update after the last word; if it fails, the failure is reported
    // like a failed write.
    if (!FinishUpdate(c.link))
        return UpdateFailed(c, model);
    CloseCommedCheck(c.link, false);
    // The settle pause runs on the context's clock before the done message.
    c.clock.sleep(kUpdateSettleMs);
    Show(c, kUpdateDoneText);
    model.at("btnSetPrint").enabled = true;
    return true;
}

} // namespace kova
