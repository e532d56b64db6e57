#include "platform/Language.h"
#include "config/ParamFile.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <vector>

#include "config/ConfigTexts.h"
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
    for (std::span<const ParamEntry> rows : {description.table, description.extras})
        for (const ParamEntry& entry : rows)
            if (entry.fileOrder > 0)
                entries.push_back(&entry);
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ParamEntry* a, const ParamEntry* b) { return a->fileOrder < b->fileOrder; });
    return entries;
}

// The rows a load takes before the extended group, in the load's order.
std::vector<const ParamEntry*> LoadOrder(const ModelDescription& description)
{
    std::vector<const ParamEntry*> entries;
    if (!description.loadOrder.empty()) {
        for (std::string_view section : description.loadOrder)
            if (const ParamEntry* entry = description.findSection(section))
                entries.push_back(entry);
        return entries;
    }
    for (const ParamEntry& entry : description.table)
        if (entry.fileOrder > 0 && !entry.section.empty() && !entry.fileExtended)
            entries.push_back(&entry);
    return entries;
}

} // namespace

bool ParseFileFlag(std::string_view text, std::uint16_t& word)
{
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
    word = static_cast<std::uint16_t>(value & 0xFFFF);
    return true;
}

namespace {

// The baud characters a model knows; anything else picks no rate for sure.
bool KnownBaudCode(const ModelDescription& description, std::string_view value)
{
    if (value.empty())
        return false;
    const char code = static_cast<char>(std::toupper(static_cast<unsigned char>(value.back())));
    return std::string_view("0123456789AB").find(code) != std::string_view::npos ||
           (code == 'C' && description.has56000Item());
}

// Why a file's value cannot be loaded as it stands, naming its section, key
// and range; empty when it fits. strictBaud: an unknown rate is unfit too.
std::string FileValueProblem(const ModelDescription& description, const ParamEntry& entry,
                             const std::string& value, bool strictBaud)
{
    std::string problem;
    switch (CheckValue(entry, value)) {
    case ValueFault::None:
        if (entry.kind != ParamKind::Baud || !strictBaud || KnownBaudCode(description, value))
            return {};
        problem = Arg(Tr(kFileOutOfRangeText),
                      {entry.section, value, description.has56000Item() ? "0~9, A, B, C" : "0~9, A, B"});
        break;
    case ValueFault::NotANumber:
        problem = Arg(Tr(entry.kind == ParamKind::Counter ? kFileNotDecimalText : kFileNotHexText),
                      {entry.section, value});
        break;
    case ValueFault::OutOfRange:
        problem = Arg(Tr(kFileOutOfRangeText), {entry.section, value, ValueRangeText(entry)});
        break;
    }
    return problem + "\n" + Arg(Tr(kFileKeyText), {entry.key});
}

} // namespace

std::optional<std::string> StoredValue(const IniFile& ini, const ParamEntry& entry)
{
    if (ini.has(entry.section, entry.key))
        return ini.read(entry.section, entry.key, "");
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
    const std::string switchText = ini.read(extendedSwitch->section, extendedSwitch->key, "");
    values.set(extendedSwitch->address, switchText);
    const bool newer = !switchText.empty();
    values.extendedOpen = newer;
    for (const ParamEntry* entry : SaveOrder(description)) {
        if (!entry->fileExtended || entry == extendedSwitch)
            continue;
        const std::string value =
            ini.read(entry->section, entry->key, newer ? entry->fileDefault : std::string_view());
        if (const std::string problem = FileValueProblem(description, *entry, value, false);
            !problem.empty() && !value.empty()) {
            prompt.message(problem, std::string(kConfigCaption), Icon::Error);
            return false;
        }
        values.set(entry->address, value);
    }
    return true;
}

// The file's baud character picks the item; where the model has a "56000"
// item, the USB information or a character of "C" brings it.
void LoadBaud(const ModelDescription& description, const ParamEntry& entry, ParamValues& values,
              EepromState& state, std::string_view usbInfo, std::string_view bundSet)
{
    const char code =
        bundSet.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(bundSet.back())));
    if (description.has56000Item())
        SetBaud56000(description, values, state, UsbInfoHas56000(usbInfo) || code == 'C');
    int item = -2; // the rate stays as it was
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
        LoadBaud(description, entry, values, state, usbInfo, ini.read(entry.section, entry.key, entry.fileDefault));
    }
}

std::string ApplyIniFilter(const std::string& path, int filterIndex)
{
    constexpr std::string_view kExt = ".ini";
    if (filterIndex != 0 || path.ends_with(kExt))
        return path;
    return path + std::string(kExt);
}

bool SaveConfigFile(const ModelDescription& description, const ParamValues& values, const std::string& path,
                    std::string& error)
{
    IniFile ini;
    if (!ini.load(path, error))
        return false;
    StoreConfig(description, values, ini);
    return ini.save(path, error);
}

void StoreConfig(const ModelDescription& description, const ParamValues& values, IniFile& ini)
{
    for (const ParamEntry* entry : SaveOrder(description)) {
        if (entry->fileExtended && !values.extendedOpen)
            continue;
        // A key no word carries is written empty: nothing ever fills it.
        const bool carried = description.find(entry->address) == entry;
        const std::string value = carried ? values.text(entry->address) : std::string();
        switch (entry->kind) {
        case ParamKind::Word:
        case ParamKind::Counter:
        case ParamKind::Flags: ini.write(entry->section, entry->key, value); break;
        case ParamKind::Choice: ini.write(entry->section, entry->key, ChoiceWord(ChoiceItem(value))); break;
        case ParamKind::Baud:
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
        const std::string value = ini.read(entry->section, entry->key, entry->fileDefault);
        // A value the printer cannot take as it stands stops the load before
        // it could be cut down unseen.
        if (const std::string problem = FileValueProblem(description, *entry, value, false); !problem.empty()) {
            prompt.message(problem, kCaption, Icon::Error);
            return false;
        }
        switch (entry->kind) {
        case ParamKind::Word:
        case ParamKind::Counter: values.set(entry->address, value); break;
        case ParamKind::Flags: {
            std::uint16_t word = 0;
            ParseFileFlag(value, word);
            TakeReadWord(description, *entry, WordToHex(word), values, state);
            break;
        }
        case ParamKind::Choice: values.set(entry->address, ChoiceWord(value == "0000" ? 0 : 1)); break;
        case ParamKind::Baud: {
            const std::string usbInfo = usbId != nullptr ? ini.read(usbId->section, usbId->key, "") : std::string();
            LoadBaud(description, *entry, values, state, usbInfo, value);
            break;
        }
        }
        // Only a missing key falls back; a stored "0000" is a real value.
        if (entry->key == "TPH_Sensor_F" && !ini.has(entry->section, entry->key))
            values.set(entry->address, ini.read(kOlderSensorSection, entry->key, "00E4"));
    }
    return LoadExtendedGroup(description, ini, values, prompt);
}

FileCheck CheckConfigFile(const ModelDescription& description, const IniFile& ini)
{
    FileCheck check;
    for (const ParamEntry* entry : FileRows(description)) {
        if (!KeyPresent(ini, *entry)) {
            check.missing.push_back(entry);
            continue;
        }
        check.anyKey = true;
        const std::string value = ini.read(entry->section, entry->key, entry->fileDefault);
        if (check.unfit.empty())
            check.unfit = FileValueProblem(description, *entry, value, true);
    }
    return check;
}

bool WriteParamFile(const ModelDescription& description, const ParamValues& values, Prompt& prompt)
{
    const auto choice = prompt.saveFile(std::string(description.saveFilter));
    if (!choice)
        return false;
    const std::string path = ApplyIniFilter(choice->path, choice->filterIndex);
    std::string error;
    if (SaveConfigFile(description, values, path, error))
        return true;
    prompt.message(std::string(kFileSaveFailText) + "\n" + error, kCaption, Icon::Error);
    return false;
}

bool ReadParamFile(const ModelDescription& description, ParamValues& values, EepromState& state, bool portOpened,
                   Prompt& prompt)
{
    if (!portOpened) {
        prompt.message(kMsgOpenPortFirst, kCaption);
        return false;
    }
    const auto choice = prompt.openFile(std::string(kIniFilter));
    if (!choice)
        return false;
    return LoadConfigFile(description, values, state, choice->path, prompt);
}

} // namespace kova
