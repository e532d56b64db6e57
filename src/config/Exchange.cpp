/*
 * Moves parameter words between the printer and ParamValues, using a ConfigContext's link, clock
 * and prompt and its optional cancel, progress and write-filter callbacks. ReadPrinter reads the
 * table word by word, two words for each counter, and holds a distance counter back until the
 * resolution word is in. UpdatePrinter first builds and checks every word with TakeUpdateWords and
 * then makes sure the printer answers. It writes the words between two CloseCommedCheck calls, may
 * send a finish frame, and waits for the writes to drain; VerifyUpdate can then read the words
 * back. UpdateFrames lists the same frames without a link.
 */
#include "config/Exchange.h"

#include <algorithm>
#include <cctype>

#include "config/KovaRW.h"
#include "config/ParamDomain.h"
#include "platform/AppTexts.h"
#include "platform/Language.h"
#include "text/stringoperation.h"

namespace kova {

namespace {

// A line break, then the translated address text, ready to be appended to a message.
std::string AddressLine(std::uint8_t address)
{
    return Cat({"\n", Arg(Tr(QT_TRANSLATE_NOOP("config", "地址:0x%1")), {AddressText(address)})});
}

void Show(ConfigContext& c, std::string_view text)
{
    c.prompt.message(std::string(text), std::string(kConfigCaption), Icon::None);
}

// Why the word at address could not be taken, on lines of their own.
std::string ReadFailure(PortIO& link, std::uint8_t address, const std::string& reply)
{
    // At most 24 reply bytes are shown in hex, with trailing spaces trimmed and " …" added when
    // there were more. A closed port reports the link's reason, and an empty reply reports that
    // nothing came.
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
        why += Arg(Tr(kNotAWordText), {shown + (reply.size() > kShown ? " …" : "")});
    }
    return why;
}

// True for empty text; TakeUpdateWords skips empty words before it asks.
bool IsHexText(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// A word of the extended group goes out only while the group is open.
bool Written(const ParamEntry& entry, const ParamValues& values, const RowFilter& writes)
{
    // An empty write filter passes every entry.
    return (!entry.gated || values.extendedOpen) && (!writes || writes(entry));
}

} // namespace

// has56000 is cleared for a model without a 56000 item, so its baud codes are looked up without
// it.
bool ReadPrinter(const ModelDescription& description, ConfigContext& c, ParamValues& values, EepromState& state)
{
    if (!c.link.PortOpened()) {
        Show(c, kPortNotOpenText);
        return false;
    }
    if (!description.has56000Item())
        state.has56000 = false;

    const int total = description.readCount();
    int done = 0;
    std::string failure;
    // Between words the read may be called off: it changes nothing in the printer.
    auto read = [&](std::uint8_t address, std::string& word) {
        // A cancel returns false with no failure set, so stopped() shows no message.
        if (c.cancelled && c.cancelled())
            return false;
        std::string came;
        std::optional<std::string> got = ReadConfigWord(c.link, address, c.clock, &came);
        // Counts failed reads too; each counter adds two, one for each word.
        ++done;
        if (!got) {
            failure = ReadFailure(c.link, address, came);
            return false;
        }
        word = std::move(*got);
        return true;
    };
    // Always false, so each caller can return its result directly.
    auto stopped = [&] {
        if (!failure.empty())
            Show(c, std::string(kReadFailText) + failure);
        return false;
    };
    // Each value counts once it is in.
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
            // The distance shown depends on the text TphResolution holds, which the resolution
            // word's entry sets.
            if (entry.counterShow == CounterShow::Distance) {
                heldCounter = &entry;
                heldLow = word;
                heldHigh = high;
            } else {
                TakeReadCounter(description, entry, word, high, values);
            }
            shown();
            continue;
        }
        if (!TakeReadWord(description, entry, word, values, state)) {
            Show(c, std::string(kReadFailText) + AddressLine(entry.address));
            return false;
        }
        // The held counter is shown once the resolution word has been taken.
        if (entry.address == description.resolutionAddress && heldCounter != nullptr) {
            TakeReadCounter(description, *heldCounter, heldLow, heldHigh, values);
            heldCounter = nullptr;
        }
        shown();
    }
    // When the resolution came before the counter in the table, or never came, the counter is
    // shown here with whatever resolution text is held.
    if (heldCounter != nullptr) {
        TakeReadCounter(description, *heldCounter, heldLow, heldHigh, values);
        shown();
    }
    Show(c, kReadDoneText);
    return true;
}

// Entries follow updateOrder when it is given and table order otherwise; an updateOrder address
// with no entry finds null and is skipped. The first pass turns each value into text and the
// second checks it and pads it.
bool TakeUpdateWords(const ModelDescription& description, const ParamValues& values,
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
    auto outOfRange = [&description](const ParamEntry& entry, std::uint8_t address) {
        return Arg(Tr(kOutOfRangeText), {ParamName(entry), AllowedValues(description, entry)}) + AddressLine(address);
    };
    // Counters first, as numbers; then every word as the printer takes it.
    std::vector<AddressedWord> taken;
    for (const ParamEntry* entry : entries) {
        if (entry == nullptr || !Written(*entry, values, writes))
            continue;
        const std::string value = values.text(entry->address);
        switch (entry->kind) {
        case ParamKind::Word: taken.push_back({entry->address, value}); break;
        case ParamKind::Counter: {
            if (!entry->written)
                break;
            // Only out-of-range text gets the range message; text that is not a number fails in
            // ParseDecimal below and gets the general update failure.
            if (CheckValue(*entry, value) == ValueFault::OutOfRange) {
                failure = outOfRange(*entry, entry->address);
                return false;
            }
            std::int64_t count = 0;
            if (!ParseDecimal(value, count)) {
                failure = std::string(kUpdateFailText) + AddressLine(entry->address);
                return false;
            }
            const std::string hex = CounterToHex(static_cast<std::uint32_t>(count));
            taken.push_back({entry->address, hex.substr(4)});
            taken.push_back({entry->highAddress, hex.substr(0, 4)});
            break;
        }
        case ParamKind::Flags:
        case ParamKind::Baud:
            // An empty flag or baud value sends nothing.
            if (!value.empty())
                taken.push_back({entry->address, value});
            break;
        case ParamKind::Choice: taken.push_back({entry->address, ChoiceWord(ChoiceItem(value))}); break;
        }
    }
    // Example: "50" passes the hex check and goes out as "0050", while "12345" is refused as out
    // of range.
    words.clear();
    for (AddressedWord& word : taken) {
        if (word.text.empty())
            continue;
        const ParamEntry* entry = description.find(word.address);
        if (!IsHexText(word.text)) {
            const std::string name = entry != nullptr ? ParamName(*entry) : AddressText(word.address);
            failure = Arg(Tr(kNotHexValueText), {name}) + AddressLine(word.address);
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

// When verify is set, the words written are read back before success is reported.
bool UpdatePrinter(const ModelDescription& description, ConfigContext& c, const ParamValues& values, bool verify)
{
    // Everything is taken and checked first, so a bad value sends nothing.
    std::vector<AddressedWord> words;
    std::string failure;
    if (!TakeUpdateWords(description, values, words, failure, c.writes)) {
        Show(c, failure);
        return false;
    }
    auto failed = [&](std::string_view detail) {
        Show(c, std::string(kUpdateFailText) + std::string(detail));
        return false;
    };
    if (!c.link.PortOpened()) {
        Show(c, kPortNotOpenText);
        return false;
    }
    // Only a printer that answers now is written to: one that went silent
    // since it was read gets no update, and no word of success.
    if (const VersionAnswer answer = c.link.AskVersion(c.clock); !answer.answered())
        return failed(answer.sent ? Cat({"\n", answer.problem})
                                  : c.link.Lost() ? Cat({"\n", c.link.WhyFailed()}) : std::string());

    // The words go out between this call and the one after them; UpdateFrames lists the same
    // frames in the same order.
    CloseCommedCheck(c.link, true);
    const int total = static_cast<int>(words.size());
    int done = 0;
    for (const AddressedWord& word : words) {
        if (!WriteConfigWord(c.link, word.address, word.text)) {
            // How far it got: the words before this one are in the printer now.
            const ParamEntry* entry = description.find(word.address);
            std::string detail = "\n";
            detail += Arg(Tr(QT_TRANSLATE_NOOP("config", "%1 个字中已写入 %2 个;写 %3 (地址 0x%4) 时失败")),
                          {std::to_string(total), std::to_string(done),
                           entry != nullptr ? ParamName(*entry) : std::string("-"), AddressText(word.address)});
            if (c.link.Lost()) {
                detail += '\n';
                detail += c.link.WhyFailed();
            }
            return failed(detail);
        }
        ++done;
        // Progress counts words written, out of the total built before writing began.
        if (c.progress)
            c.progress(done, total);
    }
    const UpdateFraming& framing = description.framing;
    if (framing.finishFrame && !FinishUpdate(c.link))
        return failed(Cat({"\n", Arg(Tr(QT_TRANSLATE_NOOP("config", "%1 个字已全部写入,但结束帧没有送出")),
                                     {std::to_string(total)})}));
    CloseCommedCheck(c.link, !framing.checkOnAfter);
    // The settle delay, when the model sets one, comes before the wait for writes to drain.
    if (framing.settleMs > 0)
        c.clock.sleep(framing.settleMs);
    // Frames the kernel took may never have reached a printer that went away.
    if (!c.link.FinishWrites(kConfigWriteTimeoutMs))
        return failed(Cat({"\n", c.link.WhyFailed()}));
    if (verify) {
        if (const std::string difference = VerifyUpdate(description, c, words); !difference.empty())
            return failed(Cat({"\n", difference}));
    }
    // The success text comes from the model description.
    Show(c, description.updateDoneText);
    return true;
}

// Builds the frames in the same order as UpdatePrinter writes them, from the check frames through
// the finish frame to the closing check frames, without touching a link.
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

namespace {

// Upper-cases the word and pads it to four digits, so "50" matches "0050" and "abcd" matches
// "ABCD".
std::string Normalized(std::string word)
{
    std::transform(word.begin(), word.end(), word.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    if (word.size() < 4)
        word.insert(0, 4 - word.size(), '0');
    return word;
}

} // namespace

// Reads back each written word in order, skipping counters and unknown addresses, and returns the
// first read failure or mismatch as message text. Empty text means every word matched.
std::string VerifyUpdate(const ModelDescription& description, ConfigContext& c,
                         const std::vector<AddressedWord>& written)
{
    for (const AddressedWord& word : written) {
        const ParamEntry* entry = description.find(word.address);
        // Counters move on as the printer works.
        if (entry == nullptr || entry->kind == ParamKind::Counter)
            continue;
        std::string came;
        const std::optional<std::string> got = ReadConfigWord(c.link, word.address, c.clock, &came);
        if (!got)
            return ReadFailure(c.link, word.address, came).substr(1); // without its leading line break
        if (Normalized(*got) != Normalized(word.text))
            return Arg(Tr(QT_TRANSLATE_NOOP("config", "“%1” (键 %2) 写入 %3, 读回 %4")),
                       {ParamName(*entry), entry->key, Normalized(word.text), Normalized(*got)}) +
                   AddressLine(word.address);
    }
    return {};
}

} // namespace kova
