/*
 * Makes a parameter file readable: for each row of a model that a file can store, it shows the
 * caption, key, stored text and a meaning in words, and it compares two files row by row.
 * RecogniseModel scores both models by the keys the file holds, ViewParams lists one file and
 * CompareParams lists the rows a second file would change. Values are compared after
 * JudgeFileValue turns them into the words the printer would take, so different spellings of one
 * value count as unchanged. A baud meaning comes from loading the rate, along with the same file's
 * USB device information, into a fresh dialog's values.
 */
#include "config/ParamView.h"

#include <charconv>
#include <cstdint>
#include <optional>

#include "config/ParamValues.h"
#include "config/ConfigTexts.h"
#include "config/ParamDomain.h"
#include "config/KovaRW.h"
#include "config/ParamFile.h"
#include "platform/AppTexts.h"
#include "platform/Language.h"
#include "text/Gbk.h"

namespace kova {

namespace {

// These texts are only marked for translation here; each goes through Tr where it is shown, so the
// language in force at that moment applies.
constexpr const char* kMissingMeaning = QT_TRANSLATE_NOOP("config", "文件中没有");
constexpr const char* kNoRate = QT_TRANSLATE_NOOP("config", "(无)");
//: A switch that is on, as the file comparison shows it.
constexpr const char* kOn = QT_TRANSLATE_NOOP("config", "是");
//: A switch that is off, as the file comparison shows it.
constexpr const char* kOff = QT_TRANSLATE_NOOP("config", "否");
constexpr const char* kArrow = " → ";

// A control's text as the interface shows it, without the padding some items carry.
std::string Trimmed(std::string_view text)
{
    std::string shown = Tr(text);
    // Only trailing spaces are removed, and only after translation.
    while (shown.ends_with(' '))
        shown.pop_back();
    return shown;
}

std::optional<std::uint32_t> Hex(std::string_view text)
{
    std::uint32_t value = 0;
    // Only text made up entirely of hexadecimal digits gives a value; empty text, a sign, a "0x"
    // prefix, trailing characters or a number too large for 32 bits give none.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The word(s) as the printer would take them, so that spellings of one
// value compare equal; the stored text when it is no value at all.
std::string Canonical(const ModelDescription& description, const ParamEntry& entry, const std::string& value)
{
    const FileValue judged = JudgeFileValue(description, entry, value);
    // When the judge does not take the value, the raw text is compared, so two unusable texts
    // match only when identical.
    return judged.taken() ? judged.word : value;
}

// Each option of a flag word as "caption: item".
std::vector<std::string> FlagOptions(const ParamEntry& entry, const std::string& value)
{
    std::uint16_t word = 0;
    // A flag text that does not parse gives no options, and so an empty meaning.
    if (!ParseFileFlag(value, word))
        return {};
    std::vector<std::string> options;
    for (const FlagField& field : entry.fields) {
        // Options follow the order of entry.fields for the stored fields alone, which lets
        // CompareParams pair two files' options by index.
        if (!field.stored)
            continue;
        const FieldChoice choice = FieldOf(field, word);
        std::string item;
        if (field.kind != FieldKind::Radio)
            item = Tr(choice.checked ? kOn : kOff);
        else if (choice.item >= 0 && choice.item < static_cast<int>(field.items.size()))
            item = Trimmed(field.items[static_cast<std::size_t>(choice.item)]);
        options.push_back(Cat({Trimmed(field.caption), ": ", item}));
    }
    return options;
}

std::string Meaning(const ModelDescription& description, const ParamEntry& entry, const IniFile& ini,
                    const std::string& value)
{
    switch (entry.kind) {
    case ParamKind::Word:
        // A word's meaning is its hexadecimal text in decimal, for example "00FF" gives "255";
        // text that is not plain hexadecimal has no meaning.
        if (const auto word = Hex(value))
            return std::to_string(*word);
        return {};
    case ParamKind::Counter: return Canonical(description, entry, value);
    case ParamKind::Flags: {
        std::string text;
        for (const std::string& option : FlagOptions(entry, value))
            text += (text.empty() ? "" : ", ") + option;
        return text;
    }
    case ParamKind::Choice: {
        // A parsable zero means items[0] and anything else items[1]; an item beyond the row's
        // items gives an empty meaning.
        const std::size_t item = static_cast<std::size_t>(ChoiceItem(Canonical(description, entry, value)));
        return item < entry.items.size() ? Trimmed(entry.items[item]) : std::string();
    }
    case ParamKind::Baud: {
        // As a fresh dialog loads the file's rate alone.
        EepromState state = InitialEepromState(description);
        // A fresh state and a one-rate file keep earlier reads from affecting the result; a rate
        // that the load leaves without an item shows kNoRate.
        ParamValues values = InitialValues(description, state);
        IniFile rate;
        rate.write(entry.section, entry.key, value);
        if (description.has56000Item())
            if (const ParamEntry* usbId = description.find(static_cast<std::uint8_t>(description.usbIdAddress)))
                rate.write(usbId->section, usbId->key, ini.read(usbId->section, usbId->key, ""));
        LoadFileBaud(description, values, state, rate);
        const int item = BaudItem(values.text(entry.address), state.has56000);
        const auto items = BaudItems(description, state.has56000);
        if (item < 0 || item >= static_cast<int>(items.size()))
            return Tr(kNoRate);
        return std::string(items[static_cast<std::size_t>(item)]);
    }
    }
    return {};
}

ParamView View(const ModelDescription& description, const ParamEntry& entry, const IniFile& ini)
{
    ParamView view;
    view.entry = &entry;
    view.caption = ParamName(entry);
    view.key = entry.key;
    const std::optional<std::string> value = StoredValue(ini, entry);
    // A missing key gets the missing text as its meaning and an empty value, which ShownValue
    // turns into a dash.
    view.present = value.has_value();
    if (!view.present) {
        view.meaning = Tr(kMissingMeaning);
        return view;
    }
    view.value = VisibleGbk(*value);
    view.meaning = Meaning(description, entry, ini, *value);
    return view;
}

} // namespace

std::string ShownValue(const ParamView& view)
{
    // A dash keeps an absent key apart from a stored empty text, which shows as nothing.
    return view.present ? view.value : std::string("—");
}

const ModelDescription* RecogniseModel(const IniFile& ini)
{
    // Model B's keys are nearly all model A's too, so the model whose keys the
    // file holds most of while missing fewest fits best.
    const ModelDescription* best = nullptr;
    long bestFit = 0;
    // Each key held scores +1 and each missing key -1: 38 of 40 keys give 36. Only a strictly
    // higher score replaces the best, so a tie keeps model A; a model holding none of its keys is
    // never chosen, and null means neither is.
    for (const ModelDescription* description : {&ModelA(), &ModelB()}) {
        long fit = 0;
        bool any = false;
        for (const ParamEntry* entry : FileRows(*description)) {
            const bool present = KeyPresent(ini, *entry);
            any = any || present;
            fit += present ? 1 : -1;
        }
        if (any && (best == nullptr || fit > bestFit)) {
            best = description;
            bestFit = fit;
        }
    }
    return best;
}

std::vector<ParamView> ViewParams(const ModelDescription& description, const IniFile& ini)
{
    std::vector<ParamView> views;
    for (const ParamEntry* entry : FileRows(description))
        views.push_back(View(description, *entry, ini));
    return views;
}

std::vector<ParamChange> CompareParams(const ModelDescription& description, const IniFile& before,
                                       const IniFile& after)
{
    std::vector<ParamChange> changes;
    for (const ParamEntry* entry : FileRows(description)) {
        ParamChange change{View(description, *entry, before), View(description, *entry, after), {}};
        // What the second file leaves out (or leaves empty) a write leaves as it was.
        if (!change.after.present || change.after.value.empty())
            continue;
        // A row the first file lacks always counts as a change; otherwise rows whose judged words
        // match are skipped.
        if (change.before.present && Canonical(description, *entry, StoredValue(before, *entry).value_or("")) ==
                                         Canonical(description, *entry, StoredValue(after, *entry).value_or("")))
            continue;
        // For a flag word, only the options that differ are listed, as "caption: old → new"; the
        // new side loses its caption by cutting at its first ": ".
        if (entry->kind == ParamKind::Flags && change.before.present && change.after.present) {
            const auto old = FlagOptions(*entry, change.before.value);
            const auto now = FlagOptions(*entry, change.after.value);
            for (std::size_t i = 0; i < old.size() && i < now.size(); ++i)
                if (old[i] != now[i])
                    change.meaning += Cat({change.meaning.empty() ? "" : ", ", old[i], kArrow,
                                           now[i].substr(now[i].find(": ") + 2)});
        } else {
            // A first file lacking the row contributes its missing text as the old meaning.
            change.meaning = Cat({change.before.meaning, kArrow, change.after.meaning});
        }
        changes.push_back(std::move(change));
    }
    return changes;
}

std::string FormatView(const ParamView& view)
{
    // One line per row, with a dash for a missing value.
    return Cat({view.caption, " | ", view.key, " = ", ShownValue(view), " | ", view.meaning});
}

std::string FormatChange(const ParamChange& change)
{
    // Both views describe the same row, so the second file's caption and key serve for both; the
    // meaning follows in brackets only when there is one.
    std::string text = Cat({change.after.caption, " | ", change.after.key, ": ", ShownValue(change.before), kArrow,
                            ShownValue(change.after)});
    if (!change.meaning.empty())
        text += Cat({" (", change.meaning, ")"});
    return text;
}

} // namespace kova
