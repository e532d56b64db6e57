/*
 * Saves a model's parameter values to an INI profile and loads them back, and checks a file before
 * a write sends it. A save walks the table and the extras in fileOrder, writing each row in its
 * kind's file form. A load walks LoadOrder, judges each value with JudgeFileValue, stops at the
 * first refusal with a message, and sets the values and the baud state. The extended group comes
 * last, because its switch decides whether its rows take defaults. CheckConfigFile and WrittenRows
 * let a write send only the rows the file gives a value.
 */
#include "platform/Language.h"
#include "config/ParamFile.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "config/ConfigTexts.h"
#include "config/ParamDomain.h"
#include "config/IniFile.h"
#include "config/KovaRW.h"
#include "link/SerialConnect.h"

namespace kova {

namespace {

const std::string kCaption(kConfigCaption);
// Where an older file kept the sensor's F distance.
constexpr std::string_view kOlderSensorSection = "TPH To Sensor(T) Distance";

// Every row a save writes, the controls no word carries included.
std::vector<const ParamEntry*> SaveOrder(const ModelDescription& description)
{
    std::vector<const ParamEntry*> entries;
    // Extras are walked after the table so a file still gets their keys; a row whose fileOrder is
    // 0 stays out of every file.
    for (std::span<const ParamEntry> rows : {description.table, description.extras})
        for (const ParamEntry& entry : rows)
            if (entry.fileOrder > 0)
                entries.push_back(&entry);
    // stable_sort keeps each list's own order, and table rows ahead of extras, wherever two rows
    // share a fileOrder.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ParamEntry* a, const ParamEntry* b) { return a->fileOrder < b->fileOrder; });
    return entries;
}

// The rows a load takes before the extended group, in the load's order.
std::vector<const ParamEntry*> LoadOrder(const ModelDescription& description)
{
    std::vector<const ParamEntry*> entries;
    if (!description.loadOrder.empty()) {
        // A listed section with no table row is skipped without a message; findSection walks only
        // the table, so extras are never loaded.
        for (std::string_view section : description.loadOrder)
            if (const ParamEntry* entry = description.findSection(section))
                entries.push_back(entry);
        return entries;
    }
    // Without a list, the filed table rows that have a section are taken in table order, with the
    // extended ones held back for LoadExtendedGroup.
    for (const ParamEntry& entry : description.table)
        if (entry.fileOrder > 0 && !entry.section.empty() && !entry.fileExtended)
            entries.push_back(&entry);
    return entries;
}

} // namespace

bool ParseFileFlag(std::string_view text, std::uint16_t& word)
{
    // Eight digits at most keep the running value within 32 bits.
    if (text.empty() || text.size() > 8)
        return false;
    std::uint32_t value = 0;
    for (const char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
        const int digit = std::isdigit(static_cast<unsigned char>(c))
                              ? c - '0'
                              : std::toupper(static_cast<unsigned char>(c)) - 'A' + 10;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    // Only the low word counts: "12345" gives 0x2345.
    word = static_cast<std::uint16_t>(value & 0xFFFF);
    return true;
}

std::optional<std::string> StoredValue(const IniFile& ini, const ParamEntry& entry)
{
    // A present key returns its value even when it is empty, which CheckConfigFile then counts as
    // missing.
    if (ini.has(entry.section, entry.key))
        return ini.read(entry.section, entry.key, "");
    // Only TPH_Sensor_F has an older location, tried when the current section lacks the key.
    if (entry.key == "TPH_Sensor_F" && ini.has(kOlderSensorSection, entry.key))
        return ini.read(kOlderSensorSection, entry.key, "");
    return std::nullopt;
}

bool KeyPresent(const IniFile& ini, const ParamEntry& entry)
{
    return StoredValue(ini, entry).has_value();
}

std::vector<const ParamEntry*> FileRows(const ModelDescription& description)
{
    // Extended rows go last, in save order, just as a load takes them after the rest.
    std::vector<const ParamEntry*> rows = LoadOrder(description);
    for (const ParamEntry* entry : SaveOrder(description))
        if (entry->fileExtended)
            rows.push_back(entry);
    return rows;
}

namespace {

// An older file has no value for the switch: the group is closed and empty.
bool LoadExtendedGroup(const ModelDescription& description, const IniFile& ini, ParamValues& values,
                       Prompt& prompt)
{
    if (description.extendedSwitchAddress < 0)
        return true;
    const ParamEntry* extendedSwitch = description.find(static_cast<std::uint8_t>(description.extendedSwitchAddress));
    // A missing switch key reads as empty, which JudgeFileValue calls Empty rather than refused,
    // so an older file gets through.
    const std::string switchText = ini.read(extendedSwitch->section, extendedSwitch->key, "");
    if (const FileValue judged = JudgeFileValue(description, *extendedSwitch, switchText); judged.refused()) {
        prompt.message(judged.problem, std::string(kConfigCaption), Icon::Error);
        return false;
    }
    values.set(extendedSwitch->address, switchText);
    // A non-empty switch marks a newer file, where a missing extended key takes its row's default;
    // in an older file every extended row reads as empty and is set empty.
    const bool newer = !switchText.empty();
    values.extendedOpen = newer;
    for (const ParamEntry* entry : SaveOrder(description)) {
        if (!entry->fileExtended || entry == extendedSwitch)
            continue;
        const FileValue judged = JudgeFileValue(
            description, *entry, ini.read(entry->section, entry->key, newer ? entry->fileDefault : std::string_view()));
        if (judged.refused()) {
            prompt.message(judged.problem, std::string(kConfigCaption), Icon::Error);
            return false;
        }
        values.set(entry->address, judged.value);
    }
    return true;
}

// The file's baud character picks the item; where the model has a "56000"
// item, the USB information or a character of "C" brings it.
void LoadBaud(const ModelDescription& description, const ParamEntry& entry, ParamValues& values,
              EepromState& state, std::string_view usbInfo, std::string_view bundSet)
{
    // Only the value's last character is looked at, upper-cased: "0008" gives '8'. An empty value
    // gives '\0', which no branch below takes.
    const char code =
        bundSet.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(bundSet.back())));
    // The 56000 item is settled first because state.has56000 decides how 'A' to 'C' map below.
    if (description.has56000Item())
        SetBaud56000(description, values, state, UsbInfoHas56000(usbInfo) || code == 'C');
    int item = -2; // the rate stays as it was
    // Worked numbers: '0' gives item 2, '5' to '9' give items 0 to 4; with a 56000 item 'C' is 5,
    // 'A' 6 and 'B' 7, without one 'A' is 5 and 'B' 6.
    if (code == '0')
        item = 2;
    else if (code >= '1' && code <= '4')
        item = -1;
    else if (code >= '5' && code <= '9')
        item = code - '5';
    else if (state.has56000 && code >= 'A' && code <= 'C')
        item = code == 'C' ? 5 : code - 'A' + 6;
    else if (!state.has56000 && (code == 'A' || code == 'B'))
        item = code - 'A' + 5;
    // '1' to '4' drop the parameter's value; any other character, '\0' included, leaves it as it
    // was.
    if (item == -1)
        values.erase(entry.address);
    else if (item >= 0)
        values.set(entry.address, BaudCode(item, state.has56000));
}

} // namespace

void LoadFileBaud(const ModelDescription& description, ParamValues& values, EepromState& state, const IniFile& ini)
{
    const ParamEntry* usbId =
        description.has56000Item() ? description.find(static_cast<std::uint8_t>(description.usbIdAddress)) : nullptr;
    for (const ParamEntry& entry : description.table) {
        if (entry.kind != ParamKind::Baud)
            continue;
        const std::string usbInfo = usbId != nullptr ? ini.read(usbId->section, usbId->key, "") : std::string();
        // A missing baud key takes the row's file default here.
        LoadBaud(description, entry, values, state, usbInfo, ini.read(entry.section, entry.key, entry.fileDefault));
    }
}

std::string ApplyIniFilter(const std::string& path, int filterIndex)
{
    constexpr std::string_view kExt = ".ini";
    // ends_with is case-sensitive, so "cfg.INI" becomes "cfg.INI.ini"; any filter index but 0
    // never appends.
    if (filterIndex != 0 || path.ends_with(kExt))
        return path;
    return path + std::string(kExt);
}

bool SaveConfigFile(const ModelDescription& description, const ParamValues& values, const std::string& path,
                    std::string& error)
{
    IniFile ini;
    // The file is read first so the write can keep what it holds; a failed read fails the save,
    // with error as IniFile set it.
    if (!ini.load(path, error))
        return false;
    StoreConfig(description, values, ini);
    return ini.save(path, error);
}

void StoreConfig(const ModelDescription& description, const ParamValues& values, IniFile& ini)
{
    for (const ParamEntry* entry : SaveOrder(description)) {
        // Extended rows are written only while the group is open, so a file loaded without them is
        // saved without them.
        if (entry->fileExtended && !values.extendedOpen)
            continue;
        // A key no word carries is written empty: nothing ever fills it.
        const bool carried = description.find(entry->address) == entry;
        const std::string value = carried ? values.text(entry->address) : std::string();
        switch (entry->kind) {
        case ParamKind::Word:
        case ParamKind::Counter:
        case ParamKind::Flags: ini.write(entry->section, entry->key, value); break;
        // A choice goes through its item, so the file always holds ChoiceWord's spelling.
        case ParamKind::Choice: ini.write(entry->section, entry->key, ChoiceWord(ChoiceItem(value))); break;
        case ParamKind::Baud:
            // An empty baud value writes nothing, leaving whatever the key held.
            if (!value.empty())
                ini.write(entry->section, entry->key, BaudFileChar(value));
            break;
        }
    }
}

bool LoadConfigFile(const ModelDescription& description, ParamValues& values, EepromState& state,
                    const std::string& path, Prompt& prompt)
{
    IniFile ini;
    std::string error;
    if (!ini.load(path, error)) {
        // The load stops before any value changes; the message carries IniFile's own error.
        prompt.message(std::string(kFileReadFailText) + "\n" + error, kCaption, Icon::Error);
        return false;
    }
    return LoadConfigFile(description, values, state, ini, prompt);
}

bool LoadConfigFile(const ModelDescription& description, ParamValues& values, EepromState& state,
                    const IniFile& ini, Prompt& prompt)
{
    const ParamEntry* usbId =
        description.has56000Item() ? description.find(static_cast<std::uint8_t>(description.usbIdAddress)) : nullptr;
    for (const ParamEntry* entry : LoadOrder(description)) {
        // Only a missing key falls back; a stored "0000" is a real value.
        const std::string value = entry->key == "TPH_Sensor_F" && !ini.has(entry->section, entry->key)
                                      ? ini.read(kOlderSensorSection, entry->key, "00E4")
                                      : ini.read(entry->section, entry->key, entry->fileDefault);
        // A value outside its parameter's domain stops the load before it
        // could be cut down or dropped unseen.
        const FileValue judged = JudgeFileValue(description, *entry, value);
        if (judged.refused()) {
            prompt.message(judged.problem, kCaption, Icon::Error);
            return false;
        }
        // Word and Counter rows are set even on an Empty verdict, as an empty value; Flags pass
        // the normalised word to TakeReadWord along with the state; Choice rows are set only when
        // taken.
        switch (entry->kind) {
        case ParamKind::Word:
        case ParamKind::Counter: values.set(entry->address, judged.value); break;
        case ParamKind::Flags:
            if (judged.taken())
                TakeReadWord(description, *entry, judged.value, values, state);
            break;
        case ParamKind::Choice:
            if (judged.taken())
                values.set(entry->address, judged.value);
            break;
        case ParamKind::Baud: {
            const std::string usbInfo = usbId != nullptr ? ini.read(usbId->section, usbId->key, "") : std::string();
            // The raw file value goes on, already judged, since LoadBaud reads only its last
            // character.
            LoadBaud(description, *entry, values, state, usbInfo, value);
            break;
        }
        }
    }
    // A refusal in the extended group still leaves every earlier value set.
    return LoadExtendedGroup(description, ini, values, prompt);
}

FileCheck CheckConfigFile(const ModelDescription& description, const IniFile& ini)
{
    FileCheck check;
    // Values come through StoredValue with no defaults, so the check sees the file as it is, the
    // older sensor location included.
    for (const ParamEntry* entry : FileRows(description)) {
        const std::optional<std::string> stored = StoredValue(ini, *entry);
        // A key that is present but empty still sets anyKey.
        check.anyKey = check.anyKey || stored.has_value();
        const FileValue judged = JudgeFileValue(description, *entry, stored.value_or(std::string()));
        // An empty value is as good as none: the printer keeps its own.
        if (judged.verdict == FileValue::Verdict::Empty)
            check.missing.push_back(entry);
        // Only the first refusal is kept, but the walk goes on so that missing lists every row.
        if (judged.refused() && check.unfit.empty())
            check.unfit = judged.problem;
    }
    return check;
}

RowFilter WrittenRows(const FileCheck& check)
{
    // The set is captured by value, so the filter outlives the check; rows are matched by pointer,
    // so it only applies to the description the check walked.
    const std::set<const ParamEntry*> missing(check.missing.begin(), check.missing.end());
    return [missing](const ParamEntry& entry) { return !missing.contains(&entry); };
}

std::optional<std::string> WriteParamFile(const ModelDescription& description, const ParamValues& values,
                                          Prompt& prompt)
{
    const auto choice = prompt.saveFile(std::string(description.saveFilter));
    if (!choice)
        return std::nullopt;
    // The name rule is applied before saving, so the returned path is the one written.
    const std::string path = ApplyIniFilter(choice->path, choice->filterIndex);
    std::string error;
    if (SaveConfigFile(description, values, path, error))
        return path;
    prompt.message(std::string(kFileSaveFailText) + "\n" + error, kCaption, Icon::Error);
    return std::nullopt;
}

std::optional<std::string> ReadParamFile(const ModelDescription& description, ParamValues& values,
                                         EepromState& state, bool portOpened, Prompt& prompt)
{
    // The port is checked before the file dialog, so nothing is asked while it is closed.
    if (!portOpened) {
        prompt.message(kMsgOpenPortFirst, kCaption);
        return std::nullopt;
    }
    const auto choice = prompt.openFile(std::string(kIniFilter));
    // LoadConfigFile shows its own messages, so a failed load only returns nothing.
    if (!choice || !LoadConfigFile(description, values, state, choice->path, prompt))
        return std::nullopt;
    return choice->path;
}

} // namespace kova
