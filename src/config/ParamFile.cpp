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

std::string Text(const ConfigModel& model, std::string_view control)
{
    const ControlValue* value = model.find(control);
    return value != nullptr ? value->text : std::string();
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
        problem = Tr(kFileOutOfRangeText) + (description.has56000Item() ? "0~9, A, B, C" : "0~9, A, B");
        break;
    case ValueFault::NotANumber:
        problem = Tr(entry.kind == ParamKind::Counter ? kFileNotDecimalText : kFileNotHexText);
        break;
    case ValueFault::OutOfRange:
        problem = Tr(kFileOutOfRangeText) + std::string(ValueRangeText(entry));
        break;
    }
    std::string text = "\"";
    text += entry.section;
    text += '"';
    text += Tr(kFileValueText);
    text += '"';
    text += value;
    text += '"';
    text += problem;
    text += "\n";
    text += Tr(kFileKeyText);
    text += entry.key;
    return text;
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

bool ExtendedEnabled(const ModelDescription& description, const ConfigModel& model)
{
    if (description.extendedSwitch.empty())
        return true;
    const ControlValue* control = model.find(description.extendedSwitch);
    return control != nullptr && control->enabled;
}

void SetExtendedEnabled(const ModelDescription& description, ConfigModel& model, bool enabled)
{
    for (const ParamEntry& entry : description.table) {
        if (entry.extended && !entry.control.empty())
            model.at(entry.control).enabled = enabled;
        for (const FlagField& field : entry.fields)
            if (field.extended)
                model.at(field.control).enabled = enabled;
    }
    if (!enabled)
        for (std::string_view control : description.historyEdits)
            model.at(control).enabled = false;
}

// An older file has no value for the switch: the group is disabled and empty.
bool LoadExtendedGroup(const ModelDescription& description, const IniFile& ini, ConfigModel& model,
                       Prompt& prompt)
{
    const ParamEntry* extendedSwitch = description.find(description.extendedSwitch);
    if (extendedSwitch == nullptr)
        return true;
    std::string& switchText = model.at(extendedSwitch->control).text;
    switchText = ini.read(extendedSwitch->section, extendedSwitch->key, "");
    const bool newer = !switchText.empty();
    SetExtendedEnabled(description, model, newer);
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
        model.at(entry->control).text = value;
    }
    return true;
}

} // namespace

std::string ApplyIniFilter(const std::string& path, int filterIndex)
{
    constexpr std::string_view kExt = ".ini";
    if (filterIndex != 0 || path.ends_with(kExt))
        return path;
    return path + std::string(kExt);
}

bool SaveConfigFile(const ModelDescription& description, const ConfigModel& model, const EepromState& state,
                    const std::string& path, std::string& error)
{
    IniFile ini;
    if (!ini.load(path, error))
        return false;
    StoreConfig(description, model, state, ini);
    return ini.save(path, error);
}

void StoreConfig(const ModelDescription& description, const ConfigModel& model, const EepromState& state,
                 IniFile& ini)
{
    const bool extended = ExtendedEnabled(description, model);
    for (const ParamEntry* entry : SaveOrder(description)) {
        if (entry->fileExtended && !extended)
            continue;
        switch (entry->kind) {
        case ParamKind::Word:
        case ParamKind::Counter: ini.write(entry->section, entry->key, Text(model, entry->control)); break;
        case ParamKind::Flags:
            ini.write(entry->section, entry->key, WordToHex(BuildFlagWord(*entry, model, state)));
            break;
        case ParamKind::Choice: {
            const ControlValue* control = model.find(entry->control);
            const int index = control != nullptr ? control->index : -1;
            ini.write(entry->section, entry->key, WordToHex(static_cast<std::uint16_t>(index & 1)));
            break;
        }
        case ParamKind::Baud: {
            const std::string code = BaudFileChar(model, state);
            if (!code.empty())
                ini.write(entry->section, entry->key, code);
            break;
        }
        }
    }
}

bool LoadConfigFile(const ModelDescription& description, ConfigModel& model, EepromState& state,
                    const std::string& path, Prompt& prompt)
{
    IniFile ini;
    std::string error;
    if (!ini.load(path, error)) {
        prompt.message(std::string(kFileReadFailText) + "\n" + error, kCaption, Icon::Error);
        return false;
    }
    return LoadConfigFile(description, model, state, ini, prompt);
}

bool LoadConfigFile(const ModelDescription& description, ConfigModel& model, EepromState& state,
                    const IniFile& ini, Prompt& prompt)
{
    const ParamEntry* usbId =
        description.has56000Item() ? description.find(static_cast<std::uint8_t>(description.usbIdAddress)) : nullptr;
    for (const ParamEntry* entry : LoadOrder(description)) {
        const std::string value = ini.read(entry->section, entry->key, entry->fileDefault);
        // A value the printer cannot take as it stands stops the load before a
        // control could cut it down unseen.
        if (const std::string problem = FileValueProblem(description, *entry, value, false); !problem.empty()) {
            prompt.message(problem, kCaption, Icon::Error);
            return false;
        }
        switch (entry->kind) {
        case ParamKind::Word:
        case ParamKind::Counter: model.at(entry->control).text = value; break;
        case ParamKind::Flags: {
            std::uint16_t word = 0;
            ParseFileFlag(value, word);
            ShowWord(*entry, WordToHex(word), model, state);
            break;
        }
        case ParamKind::Choice: model.at(entry->control).index = value == "0000" ? 0 : 1; break;
        case ParamKind::Baud: {
            const std::string usbInfo = usbId != nullptr ? ini.read(usbId->section, usbId->key, "") : std::string();
            ApplyFileBaud(description, model, state, usbInfo, value);
            break;
        }
        }
        // Only a missing key falls back; a stored "0000" is a real value.
        if (entry->key == "TPH_Sensor_F" && !ini.has(entry->section, entry->key))
            model.at(entry->control).text = ini.read(kOlderSensorSection, entry->key, "00E4");
    }
    if (!LoadExtendedGroup(description, ini, model, prompt))
        return false;

    model.at("btnSetPrint").enabled = true;
    model.at("btnWrintFile").enabled = true;
    return true;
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

bool WriteParamFile(const ModelDescription& description, const ConfigModel& model, const EepromState& state,
                    Prompt& prompt)
{
    const auto choice = prompt.saveFile(std::string(description.saveFilter));
    if (!choice)
        return false;
    const std::string path = ApplyIniFilter(choice->path, choice->filterIndex);
    std::string error;
    if (SaveConfigFile(description, model, state, path, error))
        return true;
    prompt.message(std::string(kFileSaveFailText) + "\n" + error, kCaption, Icon::Error);
    return false;
}

bool ReadParamFile(const ModelDescription& description, ConfigModel& model, EepromState& state, bool portOpened,
                   Prompt& prompt)
{
    if (!portOpened) {
        prompt.message(kMsgOpenPortFirst, kCaption);
        return false;
    }
    const auto choice = prompt.openFile(std::string(kIniFilter));
    if (!choice)
        return false;
    return LoadConfigFile(description, model, state, choice->path, prompt);
}

} // namespace kova
