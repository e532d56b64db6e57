/*
 * Saves model A's controls to an INI file and loads them back. Saving walks the rows with a
 * positive fileOrder in ascending order and writes each one according to its kind. Extended rows
 * are left out unless the MEDIA_SENSITIVE_SET control is enabled. Loading follows its own fixed
 * lists of sections: plain edits, flag words parsed and shown through ShowWord, the USB and baud
 * pair, choices, then more flags. Whether the extended switch's section holds text then decides if
 * extended controls are enabled and which default their rows read with. WriteFileA and ReadFileA
 * wrap the save and load in file dialogs, and ReadFileA also needs an open port.
 */
#include "config/FilesA.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <vector>

#include "config/IniFile.h"
#include "config/KovaRW.h"
#include "config/ParamMapA.h"
#include "link/SerialConnect.h"

namespace kova {

namespace {

constexpr const char* kDialogCaption = "设备配置";
// Used as a control name on save and as a section name on load.
constexpr std::string_view kExtendedSwitch = "MEDIA_SENSITIVE_SET";

// The load's own order, which is not the save's.
constexpr std::string_view kFirstEdits[] = {
    "Label Len",
    "User Id",
    "Flag SeekL Distance",
    "Tph Width",
    "Print Buffer Len",
    "TPH To Sensor(T) Distance",
    "TPH To Sensor(F) Distance",
    "Tph To Tear",
    "Tph To Peel",
    "Tph To Cutter",
    "Print Ticket Number",
    "Print Distance Record",
    "Tph Resolution",
    "Print Speed",
    "Feed Speed",
    "Back Feed Speed",
    "Heat Time",
    "Flag AD",
    "Paper Out AD",
    "Exit AD",
    "Ribbon AD",
    "Tear Off Adjust",
    "Peel Off Adjust",
    "Cutter Off Adjust",
    "Print Y Adjust",
    "Print X Adjust",
    "Label command prefix",
    "Label comma",
    "Control command prefix",
    "FLASH NAME",
    "RAM NAME",
    "PrintX adjust",
    "PrintY adjust",
};
// Parsed as hex flag words, then shown through ShowWord; one bad value ends the load.
constexpr std::string_view kFirstFlags[] = {"System Set 1", "System Set 2", "System Set 3", "Comm Set"};
constexpr std::string_view kSecondEdits[] = {
    "System Buffer Size", "Motor SpeedUp Beging", "Motor SpeedUp End", "Motor SpeedUp Step",
    "TphStorbe Time Min", "TphStorbe Time Max",   "Valid Speed",       "TPH Type",
};
// Each loads as index 0 when its value is "0000", otherwise 1.
constexpr std::string_view kChoices[] = {"Usb Mode", "Printer Type"};
constexpr std::string_view kSecondFlags[] = {"System Set 4", "System Set 5", "Printer Config", "Special Fun"};
// Not in the extended group, yet an older file disables them too.
constexpr std::string_view kHistoryEdits[] = {"TPHDISTANCERECORD", "CUTNORECORD"};

const ParamEntry& EntryBySection(std::string_view section)
{
    // Linear search by section; a section not in the table yields the table's first row.
    for (const ParamEntry& entry : ParamMapA())
        if (entry.section == section)
            return entry;
    // The section lists above are all in the table; a test walks them.
    return ParamMapA().front();
}

std::vector<const ParamEntry*> SaveOrder()
{
    std::vector<const ParamEntry*> entries;
    for (const ParamEntry& entry : ParamMapA())
        if (entry.fileOrder > 0)
            entries.push_back(&entry);
    std::sort(entries.begin(), entries.end(),
              [](const ParamEntry* a, const ParamEntry* b) { return a->fileOrder < b->fileOrder; });
    return entries;
}

std::string Text(const ConfigModel& model, std::string_view control)
{
    // A control not in the model gives empty text.
    const ControlValue* value = model.find(control);
    return value != nullptr ? value->text : std::string();
}

// As "0x" + value would convert: one to eight hexadecimal digits.
bool ParseFileFlag(std::string_view text, std::uint16_t& word)
{
    // An empty value, or one over eight digits, fails; eight digits fit in 32 bits, and only the
    // low 16 bits are kept, e.g. "12345" gives 0x2345.
    if (text.empty() || text.size() > 8)
        return false;
    std::uint32_t value = 0;
    for (const char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
        // Letters map through uppercase, e.g. 'b' gives 'B' - 'A' + 10 = 11.
        const int digit = std::isdigit(static_cast<unsigned char>(c))
                              ? c - '0'
                              : std::toupper(static_cast<unsigned char>(c)) - 'A' + 10;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    word = static_cast<std::uint16_t>(value & 0xFFFF);
    return true;
}

void LoadEdit(const IniFile& ini, const ParamEntry& entry, std::string_view def, ConfigModel& model)
{
    // Whatever the INI read returns replaces the control's text.
    model.at(entry.control).text = ini.read(entry.section, entry.key, def);
}

bool LoadFlags(const IniFile& ini, std::span<const std::string_view> sections, ConfigModel& model,
               EepromState& state, Prompt& prompt)
{
    // The file default is passed to the read; on the first value that does not parse, an error
    // naming the section and the value is shown and the load stops, with earlier flags already in
    // the model.
    for (std::string_view section : sections) {
        const ParamEntry& entry = EntryBySection(section);
        const std::string value = ini.read(entry.section, entry.key, entry.fileDefault);
        std::uint16_t word = 0;
        if (!ParseFileFlag(value, word)) {
            prompt.message(std::string("\"").append(section) + "\" 的值 \"" + value + "\" 不是有效的十六进制数",
                           kDialogCaption, Icon::Error);
            return false;
        }
        // The parsed word goes back to hex text, so ShowWord handles it like a word read from the
        // printer.
        ShowWord(entry, WordToHex(word), model, state);
    }
    return true;
}

void SetExtendedEnabled(ConfigModel& model, bool enabled)
{
    // Every extended row control and every extended flag-field control is set alike; the two
    // history edits are only ever disabled here, never enabled.
    for (const ParamEntry& entry : ParamMapA()) {
        if (entry.extended && !entry.control.empty())
            model.at(entry.control).enabled = enabled;
        for (const FlagField& field : entry.fields)
            if (field.extended)
                model.at(field.control).enabled = enabled;
    }
    if (!enabled)
        for (std::string_view control : kHistoryEdits)
            model.at(control).enabled = false;
}

} // namespace

std::string ApplyIniFilter(const std::string& path, int filterIndex)
{
    constexpr std::string_view kExt = ".ini";
    // Only filter index 0 gets the extension, matched case-sensitively: "cfg" becomes "cfg.ini",
    // "cfg.ini" is kept, and "CFG.INI" becomes "CFG.INI.ini".
    if (filterIndex != 0)
        return path;
    if (path.size() >= kExt.size() && path.compare(path.size() - kExt.size(), kExt.size(), kExt) == 0)
        return path;
    return path + std::string(kExt);
}

bool SaveConfigFileA(const ConfigModel& model, const EepromState& state, const std::string& path,
                     std::string& error)
{
    IniFile ini;
    // A file that cannot be loaded ends the save with error filled in and nothing written.
    if (!ini.load(path, error))
        return false;
    const ControlValue* extendedSwitch = model.find(kExtendedSwitch);
    // A missing switch control counts as off, so extended rows are skipped.
    const bool extended = extendedSwitch != nullptr && extendedSwitch->enabled;
    for (const ParamEntry* entry : SaveOrder()) {
        if (entry->fileExtended && !extended)
            continue;
        const ControlValue* control = entry->control.empty() ? nullptr : model.find(entry->control);
        switch (entry->kind) {
        case ParamKind::Word:
        // Word and counter rows store the control's text unchanged.
        case ParamKind::Counter: ini.write(entry->section, entry->key, Text(model, entry->control)); break;
        case ParamKind::Flags:
            // Flag rows are rebuilt from their field controls through BuildFlagWord.
            ini.write(entry->section, entry->key, WordToHex(BuildFlagWord(*entry, model, state)));
            break;
        case ParamKind::Choice: {
            // Only the low bit of the index is stored; a missing control gives -1, and -1 & 1 is
            // 1.
            const int index = control != nullptr ? control->index : -1;
            ini.write(entry->section, entry->key, WordToHex(static_cast<std::uint16_t>(index & 1)));
            break;
        }
        case ParamKind::Baud: {
            const std::string code = BaudFileChar(model, state);
            // The baud row is written only when BaudFileChar returns text.
            if (!code.empty())
                ini.write(entry->section, entry->key, code);
            break;
        }
        }
    }
    // A failed save reports through error.
    return ini.save(path, error);
}

bool WriteFileA(const ConfigModel& model, const EepromState& state, Prompt& prompt)
{
    const auto choice = prompt.saveFile(std::string(kIniFilter));
    // A cancelled dialog returns false with no message.
    if (!choice)
        return false;
    const std::string path = ApplyIniFilter(choice->path, choice->filterIndex);
    std::string error;
    if (SaveConfigFileA(model, state, path, error))
        return true;
    // The save's own error text follows the failure message.
    prompt.message(std::string("保存文件失败") + "\n" + error, kDialogCaption, Icon::Error);
    return false;
}

bool LoadConfigFileA(ConfigModel& model, EepromState& state, const std::string& path, Prompt& prompt)
{
    IniFile ini;
    std::string error;
    if (!ini.load(path, error)) {
        prompt.message(std::string("读取文件失败") + "\n" + error, kDialogCaption, Icon::Error);
        return false;
    }
    // Each edit reads with its row's file default.
    for (std::string_view section : kFirstEdits) {
        const ParamEntry& entry = EntryBySection(section);
        LoadEdit(ini, entry, entry.fileDefault, model);
    }
    // Only a missing key falls back; a stored "0000" is a real value.
    const ParamEntry& sensorF = EntryBySection("TPH To Sensor(F) Distance");
    // Only when the F key is absent is the default set above replaced: the same key is read from
    // the T section, falling back to "00E4".
    if (!ini.has(sensorF.section, sensorF.key))
        model.at(sensorF.control).text = ini.read("TPH To Sensor(T) Distance", sensorF.key, "00E4");

    // A bad flag stops the load here; values loaded before it stay in the model.
    if (!LoadFlags(ini, kFirstFlags, model, state, prompt))
        return false;

    const ParamEntry& usb = EntryBySection("USB Info");
    const ParamEntry& baud = EntryBySection("Bund Set");
    // The USB text defaults to empty and the baud text to "0000"; ApplyFileBaud receives both.
    ApplyFileBaud(model, state, ini.read(usb.section, usb.key, ""), ini.read(baud.section, baud.key, "0000"));

    for (std::string_view section : kSecondEdits) {
        const ParamEntry& entry = EntryBySection(section);
        LoadEdit(ini, entry, entry.fileDefault, model);
    }
    for (std::string_view section : kChoices) {
        const ParamEntry& entry = EntryBySection(section);
        // Any text other than exactly "0000", "0" included, selects index 1.
        model.at(entry.control).index =
            ini.read(entry.section, entry.key, entry.fileDefault) == "0000" ? 0 : 1;
    }
    if (!LoadFlags(ini, kSecondFlags, model, state, prompt))
        return false;

    const ParamEntry& extendedSwitch = EntryBySection(kExtendedSwitch);
    // An empty default means a file without this section leaves the switch text empty, and that
    // marks the file as older.
    LoadEdit(ini, extendedSwitch, "", model);
    const bool newer = !model.at(extendedSwitch.control).text.empty();
    SetExtendedEnabled(model, newer);
    for (const ParamEntry* entry : SaveOrder()) {
        // Extended rows other than the switch are always loaded; for a newer file a missing key
        // takes the row's file default, for an older one an empty default.
        if (entry->fileExtended && entry != &extendedSwitch)
            LoadEdit(ini, *entry, newer ? entry->fileDefault : std::string_view(), model);
    }

    // The read button is left as it is; only update and file-save are enabled.
    model.at("btnSetPrint").enabled = true;
    model.at("btnWrintFile").enabled = true;
    return true;
}

bool ReadFileA(ConfigModel& model, EepromState& state, PortIO& link, Prompt& prompt)
{
    // Loading a file needs an open port; this message passes no icon.
    if (!link.PortOpened) {
        prompt.message(kMsgOpenPortFirst, kDialogCaption);
        return false;
    }
    const auto choice = prompt.openFile(std::string(kIniFilter));
    // A cancelled dialog returns false with no message.
    if (!choice)
        return false;
    return LoadConfigFileA(model, state, choice->path, prompt);
}

} // namespace kova
