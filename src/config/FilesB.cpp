/*
 * Saves and loads model B's parameters as an INI file through IniFile, so a save rewrites only the
 * keys it writes and keeps the rest of the file. The save walks its own fixed list of section
 * names and looks each one up in the ParamMapB table; the load walks the table directly. The two
 * words FLAG1 and FLAG2 are written straight from their controls. The baud rate goes to and from
 * the file as one character. Only a load that gets to the end enables the print and write-file
 * buttons.
 */
#include "config/FilesB.h"

#include <cctype>
#include <cstdint>

#include "config/ExchangeA.h"
#include "config/FilesA.h"
#include "config/IniFile.h"
#include "config/KovaRW.h"
#include "config/ParamMapB.h"
#include "link/SerialConnect.h"

namespace kova {

namespace {

// Position is the radio item: item 0 is '5', item 2 is '7'; BaudFileCharB and ApplyFileBaudB both
// map through this one string.
constexpr std::string_view kBaudChars = "56789AB";
// A stored '0' selects this item in ApplyFileBaudB, the same item that '7' selects.
constexpr int kBaud9600Item = 2;

// The save's own order; the two hidden flags are not in the table.
constexpr std::string_view kSaveOrder[] = {
    "Label Len",
    "Flag SeekL Distance",
    "Tph Width",
    "Print Buffer Len",
    "TPH To Sensor(T) Distance",
    "TPH To Sensor(F) Distance",
    "Tph To Tear",
    "Tph To Peel",
    "Tph To Cutter",
    "Tph Resolution",
    "Heat Time",
    "Print Speed",
    "Feed Speed",
    "Back Feed Speed",
    "Flag AD",
    "Paper Out AD",
    "Exit AD",
    "Ribbon AD",
    "Tear Off Adjust",
    "FLAG1",
    "FLAG2",
    "Peel Off Adjust",
    "Cutter Off Adjust",
    "Print Y Adjust",
    "Print X Adjust",
    "Motor SpeedUp Beging",
    "Motor SpeedUp End",
    "Motor SpeedUp Step",
    "TphStorbe Time Min",
    "TphStorbe Time Max",
    "Valid Speed",
    "System Buffer Size",
    "Print Ticket Number",
    "Print Distance Record",
    "System Set 1",
    "System Set 2",
    "System Set 3",
    "System Set 4",
    "System Set 5",
    "Printer Config",
    "Special Fun",
    "Comm Set",
    "Bund Set",
};

// Exact, case-sensitive match on the first table entry whose section is not empty; a name in
// kSaveOrder with no entry gives nullptr and the save skips it.
const ParamEntry* EntryBySection(std::string_view section)
{
    for (const ParamEntry& entry : ParamMapB())
        if (!entry.section.empty() && entry.section == section)
            return &entry;
    return nullptr;
}

// A control missing from the model gives an empty string, so the save writes the key with an empty
// value.
std::string Text(const ConfigModel& model, std::string_view control)
{
    const ControlValue* value = model.find(control);
    return value != nullptr ? value->text : std::string();
}

// As "0x" + value would convert: one to eight hexadecimal digits.
bool ParseFileFlag(std::string_view text, std::uint16_t& word)
{
    // Eight digits at most, so the 32-bit value never overflows; a sign, spaces or a "0x" prefix
    // are refused.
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
    // Only the low 16 bits are kept: "12345" gives 0x2345.
    word = static_cast<std::uint16_t>(value & 0xFFFF);
    return true;
}

} // namespace

std::string BaudFileCharB(const ConfigModel& model)
{
    const ControlValue* baud = model.find("RgBaudeRate");
    // No selection (index -1) or an item past the table gives an empty string, and the save then
    // leaves the stored value as it is.
    if (baud == nullptr || baud->index < 0 || static_cast<std::size_t>(baud->index) >= kBaudChars.size())
        return {};
    return std::string(1, kBaudChars[static_cast<std::size_t>(baud->index)]);
}

void ApplyFileBaudB(ConfigModel& model, std::string_view bundSet)
{
    // An empty value leaves the current selection.
    if (bundSet.empty())
        return;
    // Only the last character counts: "X5" selects item 0, and "a" selects item 5.
    const char code = static_cast<char>(std::toupper(static_cast<unsigned char>(bundSet.back())));
    ControlValue& baud = model.at("RgBaudeRate");
    if (code == '0') {
        baud.index = kBaud9600Item;
    } else if (code >= '1' && code <= '4') {
        baud.index = -1;
    } else {
        const std::size_t at = kBaudChars.find(code);
        if (at != std::string_view::npos)
            baud.index = static_cast<int>(at);
    }
}

bool SaveConfigFileB(const ConfigModel& model, const EepromState& state, const std::string& path,
                     std::string& error)
{
    IniFile ini;
    // The existing file is loaded first so that the writes update it; a missing file starts empty,
    // and only a read error stops the save.
    if (!ini.load(path, error))
        return false;
    for (std::string_view section : kSaveOrder) {
        if (section == "FLAG1") {
            ini.write(section, "FLAG1", Text(model, "Flag1"));
            continue;
        }
        if (section == "FLAG2") {
            ini.write(section, "FLAG2", Text(model, "FLAG2"));
            continue;
        }
        const ParamEntry* entry = EntryBySection(section);
        if (entry == nullptr)
            continue;
        switch (entry->kind) {
        case ParamKind::Word:
        // Text is written as it stands, with no check or reformatting.
        case ParamKind::Counter: ini.write(entry->section, entry->key, Text(model, entry->control)); break;
        case ParamKind::Flags:
            // The word is built from the controls and state and written as four upper-case digits.
            ini.write(entry->section, entry->key, WordToHex(BuildFlagWord(*entry, model, state)));
            break;
        // Choice entries are never written to the file.
        case ParamKind::Choice: break;
        case ParamKind::Baud: {
            const std::string code = BaudFileCharB(model);
            if (!code.empty())
                ini.write(entry->section, entry->key, code);
            break;
        }
        }
    }
    // Nothing reaches the disk until this single save at the end.
    return ini.save(path, error);
}

bool WriteFileB(const ConfigModel& model, const EepromState& state, Prompt& prompt)
{
    const auto choice = prompt.saveFile(std::string(kIniFilterB));
    // A cancelled dialog returns false and shows no message.
    if (!choice)
        return false;
    // The typed name gets ".ini" only when the first filter was chosen.
    const std::string path = ApplyIniFilter(choice->path, choice->filterIndex);
    std::string error;
    if (SaveConfigFileB(model, state, path, error))
        return true;
    prompt.message(std::string("保存文件失败") + "\n" + error, std::string(kConfigCaption), Icon::Error);
    return false;
}

bool LoadConfigFileB(ConfigModel& model, EepromState& state, const std::string& path, Prompt& prompt)
{
    IniFile ini;
    std::string error;
    // A missing file loads as empty, so every key takes its fileDefault.
    if (!ini.load(path, error)) {
        prompt.message(std::string("读取文件失败") + "\n" + error, std::string(kConfigCaption), Icon::Error);
        return false;
    }
    // The table's file order is the load's order.
    for (const ParamEntry& entry : ParamMapB()) {
        // Entries with no file position or no section are not part of the file.
        if (entry.fileOrder <= 0 || entry.section.empty())
            continue;
        // The value comes back trimmed of spaces and tabs.
        const std::string value = ini.read(entry.section, entry.key, entry.fileDefault);
        switch (entry.kind) {
        case ParamKind::Word:
        // Word and counter text goes into the control unchecked.
        case ParamKind::Counter: model.at(entry.control).text = value; break;
        case ParamKind::Flags: {
            std::uint16_t word = 0;
            if (!ParseFileFlag(value, word)) {
                prompt.message(std::string("\"").append(entry.section) + "\" 的值 \"" + value +
                                   "\" 不是有效的十六进制数",
                               std::string(kConfigCaption), Icon::Error);
                // Entries before this one are already applied, and the buttons stay as they were.
                return false;
            }
            // The parsed word goes back out as four digits, so "1" is shown as "0001".
            ShowWord(entry, WordToHex(word), model, state);
            break;
        }
        case ParamKind::Choice: break;
        case ParamKind::Baud: ApplyFileBaudB(model, value); break;
        }
        // Only a missing key falls back; a stored "0000" is a real value.
        if (entry.key == "TPH_Sensor_F" && !ini.has(entry.section, entry.key))
            model.at(entry.control).text = ini.read("TPH To Sensor(T) Distance", entry.key, "00E4");
    }
    // These lines run only after every entry has loaded.
    model.at("btnSetPrint").enabled = true;
    model.at("btnWrintFile").enabled = true;
    return true;
}

bool ReadFileB(ConfigModel& model, EepromState& state, PortIO& link, Prompt& prompt)
{
    // The port is checked before the dialog opens, so no file is asked for while the port is
    // closed.
    if (!link.PortOpened) {
        prompt.message(kMsgOpenPortFirst, std::string(kConfigCaption));
        return false;
    }
    const auto choice = prompt.openFile(std::string(kIniFilter));
    if (!choice)
        return false;
    return LoadConfigFileB(model, state, choice->path, prompt);
}

} // namespace kova
