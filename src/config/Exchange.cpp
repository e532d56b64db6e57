#include "config/Exchange.h"

#include "config/KovaRW.h"
#include "platform/AppTexts.h"
#include "text/stringoperation.h"
#include "platform/Language.h"

namespace kova {

namespace {

std::string AddressLine(std::uint8_t address)
{
    return Cat({"\n", Arg(Tr(QT_TRANSLATE_NOOP("kova", "地址:0x%1")), {AddressText(address)})});
}

void Show(ConfigContext& c, std::string_view text)
{
    c.prompt.message(std::string(text), std::string(kConfigCaption), Icon::None);
}

bool ReadFailed(ConfigContext& c, ConfigModel& model, std::string_view detail = {})
{
    Show(c, std::string(kReadFailText) + std::string(detail));
    model.at("btnReadPrint").enabled = true;
    return false;
}

// Why the word at address could not be taken, on lines of their own.
std::string ReadFailure(PortIO& link, std::uint8_t address, const std::string& reply)
{
    constexpr std::size_t kShown = 24;
    std::string why = AddressLine(address) + "\n";
    if (!link.PortOpened())
        why += link.WhyFailed();
    else if (reply.empty())
        why += Tr(kNoReplyText);
    else {
        std::string shown = BytesToHex(reply, std::min(reply.size(), kShown));
        while (shown.ends_with(' '))
            shown.pop_back();
        why += Tr(kNotAWordText) + " " + shown + (reply.size() > kShown ? " …" : "");
    }
    return why;
}

bool UpdateFailed(ConfigContext& c, ConfigModel& model, std::string_view detail = {})
{
    Show(c, std::string(kUpdateFailText) + std::string(detail));
    model.at("btnSetPrint").enabled = true;
    return false;
}

bool IsHexText(std::string_view text)
{
    for (char ch : text) {
        const bool hex = (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F') || (ch >= 'a' && ch <= 'f');
        if (!hex)
            return false;
    }
    return true;
}

bool GateOpen(const ParamEntry& entry, const ConfigModel& model)
{
    if (entry.writeGate.empty())
        return true;
    const ControlValue* gate = model.find(entry.writeGate);
    return gate == nullptr || gate->enabled;
}

} // namespace

bool ReadPrinter(const ModelDescription& description, ConfigContext& c, ConfigModel& model,
                 EepromState& state)
{
    if (!c.link.PortOpened()) {
        Show(c, kPortNotOpenText);
        return false;
    }
    if (!description.has56000Item())
        state.has56000 = false;
    model.at("btnReadPrint").enabled = false;

    const int total = description.readCount();
    int done = 0;
    std::string failure;
    // Between words the read may be called off: it changes nothing in the printer.
    auto read = [&](std::uint8_t address, std::string& word) {
        if (c.cancelled && c.cancelled())
            return false;
        std::string came;
        std::optional<std::string> got = ReadConfigWord(c.link, address, c.clock, &came);
        ++done;
        if (!got) {
            failure = ReadFailure(c.link, address, came);
            return false;
        }
        word = std::move(*got);
        return true;
    };
    auto stopped = [&] {
        if (!failure.empty())
            return ReadFailed(c, model, failure);
        model.at("btnReadPrint").enabled = true;
        return false;
    };
    // Each value shows as it arrives; the caller hears once it is in the model.
    auto shown = [&] {
        if (c.progress)
            c.progress(done, total);
    };
    // The distance counter's divisor needs the resolution, read after it.
    const ParamEntry* heldCounter = nullptr;
    std::string heldLow;
    std::string heldHigh;

    for (const ParamEntry& entry : description.table) {
        std::string word;
        if (!read(entry.address, word))
            return stopped();
        if (entry.kind == ParamKind::Counter) {
            std::string high;
            if (!read(entry.highAddress, high))
                return stopped();
            if (entry.counterShow == CounterShow::Distance) {
                heldCounter = &entry;
                heldLow = word;
                heldHigh = high;
            } else {
                ShowCounter(entry, word, high, model);
            }
            shown();
            continue;
        }
        if (!ShowWord(entry, word, model, state))
            return ReadFailed(c, model, AddressLine(entry.address));
        if (entry.address == 0x0E && heldCounter != nullptr) {
            ShowCounter(*heldCounter, heldLow, heldHigh, model);
            heldCounter = nullptr;
        }
        if (entry.address == description.usbIdAddress)
            ApplyUsbDeviceId(model, state, word);
        shown();
    }
    if (heldCounter != nullptr) {
        ShowCounter(*heldCounter, heldLow, heldHigh, model);
        shown();
    }

    Show(c, kReadDoneText);
    model.at("btnReadPrint").enabled = true;
    model.at("btnSetPrint").enabled = true;
    model.at("btnWrintFile").enabled = true;
    return true;
}

bool TakeUpdateWords(const ModelDescription& description, const ConfigModel& model, const EepromState& state,
                     std::vector<AddressedWord>& words, std::string& failure, const RowFilter& writes)
{
    std::vector<const ParamEntry*> entries;
    if (description.updateOrder.empty()) {
        for (const ParamEntry& entry : description.table)
            entries.push_back(&entry);
    } else {
        for (std::uint8_t address : description.updateOrder)
            entries.push_back(description.find(address));
    }
    auto outOfRange = [](const ParamEntry& entry, std::uint8_t address) {
        return Cat(
            {"“", ParamName(entry), "”", Tr(kOutOfRangeText), ValueRangeText(entry), AddressLine(address)});
    };
    std::vector<AddressedWord> taken;
    for (const ParamEntry* entry : entries) {
        if (entry == nullptr || !GateOpen(*entry, model) || (writes && !writes(*entry)))
            continue;
        if (entry->kind == ParamKind::Counter && entry->written) {
            const ControlValue* control = model.find(entry->control);
            if (CheckValue(*entry, control != nullptr ? control->text : "") == ValueFault::OutOfRange) {
                failure = outOfRange(*entry, entry->address);
                return false;
            }
        }
        if (!TakeWords(*entry, model, state, taken)) {
            failure = std::string(kUpdateFailText) + AddressLine(entry->address);
            return false;
        }
    }
    words.clear();
    for (AddressedWord& word : taken) {
        if (word.text.empty())
            continue;
        const ParamEntry* entry = description.find(word.address);
        if (!IsHexText(word.text)) {
            const std::string name = entry != nullptr ? ParamName(*entry) : AddressText(word.address);
            failure = Cat({"“", name, "”", Tr(kNotHexValueText), AddressLine(word.address)});
            return false;
        }
        // Never cut: a wider text would lose digits on the wire.
        if (word.text.size() > 4 && entry != nullptr) {
            failure = outOfRange(*entry, word.address);
            return false;
        }
        // The printer takes exactly four digits.
        if (word.text.size() < 4)
            word.text.insert(0, 4 - word.text.size(), '0');
        words.push_back(std::move(word));
    }
    return true;
}

bool UpdatePrinter(const ModelDescription& description, ConfigContext& c, ConfigModel& model,
                   EepromState& state)
{
    if (!description.has56000Item())
        state.has56000 = false;
    // Everything is taken and checked first, so a bad value sends nothing.
    std::vector<AddressedWord> words;
    std::string failure;
    if (!TakeUpdateWords(description, model, state, words, failure, c.writes)) {
        Show(c, failure);
        model.at("btnSetPrint").enabled = true;
        return false;
    }

    CloseCommedCheck(c.link, true);
    model.at("btnSetPrint").enabled = false;
    const int total = static_cast<int>(words.size());
    int done = 0;
    for (const AddressedWord& word : words) {
        if (!WriteConfigWord(c.link, word.address, word.text))
            return UpdateFailed(c, model, c.link.Lost() ? Cat({"\n", c.link.WhyFailed()}) : std::string());
        if (c.progress)
            c.progress(++done, total);
    }
    const UpdateFraming& framing = description.framing;
    if (framing.finishFrame && !FinishUpdate(c.link))
        return UpdateFailed(c, model);
    CloseCommedCheck(c.link, !framing.checkOnAfter);
    if (framing.settleMs > 0)
        c.clock.sleep(framing.settleMs);
    // Frames the kernel took may never have reached a printer that went away.
    if (!c.link.FinishWrites(kConfigWriteTimeoutMs))
        return UpdateFailed(c, model, Cat({"\n", c.link.WhyFailed()}));
    Show(c, description.updateDoneText);
    model.at("btnSetPrint").enabled = true;
    return true;
}

std::vector<std::string> UpdateFrames(const ModelDescription& description, const std::vector<AddressedWord>& words)
{
    std::vector<std::string> frames = CheckFrames(true);
    for (const AddressedWord& word : words)
        frames.push_back(WordFrame(word.address, word.text));
    if (description.framing.finishFrame)
        frames.push_back(FinishFrame());
    for (std::string& frame : CheckFrames(!description.framing.checkOnAfter))
        frames.push_back(std::move(frame));
    return frames;
}

} // namespace kova
