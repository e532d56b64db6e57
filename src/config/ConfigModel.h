#pragma once
// The configuration dialogs as plain data: every control's value by its name,
// so the exchange with printer and file can run and be tested without a GUI.
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kova {

struct ControlValue {
    std::string text;
    int index = -1; // radio group or combo item, -1 for none
    bool checked = false;
    bool enabled = true;
    std::vector<std::string> items; // radio group or combo items
};

struct ConfigModel {
    std::map<std::string, ControlValue, std::less<>> controls;

    // Creates the control when it does not exist yet.
    ControlValue& at(std::string_view name);
    // Null when the control does not exist.
    const ControlValue* find(std::string_view name) const;
};

// Outlives each dialog: the next dialog still carries over these bits.
struct EepromState {
    std::map<std::uint8_t, std::uint16_t> lastFlagWords; // missing means 0
    bool has56000 = false;

    std::uint16_t lastFlagWord(std::uint8_t address) const;
};

struct ParamEntry;
struct ModelDescription;

struct AddressedWord {
    std::uint8_t address = 0;
    std::string text;

    bool operator==(const AddressedWord&) const = default;
};

// The controls and their state as the model's dialog creates them.
ConfigModel MakeInitialModel(const ModelDescription& description);

// Puts one word read from the printer (or a file) into the entry's controls;
// a flag word also becomes the address's last-read word. False, nothing
// changed, when a number was needed and the text is not hexadecimal, and for
// counters, which need both words.
bool ShowWord(const ParamEntry& entry, std::string_view word, ConfigModel& model, EepromState& state);
// The distance divisor follows the text TphResolution holds now.
bool ShowCounter(const ParamEntry& entry, std::string_view low, std::string_view high, ConfigModel& model);

// Appends the words an update would send for the entry (none for counters
// that are never written, or a baud rate with no item selected). Write gates
// are the caller's. False on text that is not the number it must be; nothing
// is appended then.
bool TakeWords(const ParamEntry& entry, const ConfigModel& model, const EepromState& state,
               std::vector<AddressedWord>& out);

// Whether a parameter's text fits its word(s) as it stands: as a dialog's
// edit holds it, or as a parameter file stores it. Flag words count in their
// file form, one to eight hexadecimal digits; baud and choice texts always fit.
enum class ValueFault { None, NotANumber, OutOfRange };
ValueFault CheckValue(const ParamEntry& entry, std::string_view text);
// The range a message names for the entry's values.
std::string_view ValueRangeText(const ParamEntry& entry);

// The flag word built from the controls with the keep-mask applied.
std::uint16_t BuildFlagWord(const ParamEntry& entry, const ConfigModel& model, const EepromState& state);

// The baud list with or without "56000". The selection keeps its position, as
// a radio group's does, so it may land on another item.
void SetBaud56000(ConfigModel& model, EepromState& state, bool present);
// From the USB device information of 0x40: "02", "05" and "07" get 56000.
void ApplyUsbDeviceId(ConfigModel& model, EepromState& state, std::string_view usbInfo);
// From the file: the baud character selects the item. Where the model has a
// "56000" item, the USB information or a character of "C" brings it.
void ApplyFileBaud(const ModelDescription& description, ConfigModel& model, EepromState& state,
                   std::string_view usbInfo, std::string_view bundSet);
// The single character stored in the file, empty with no item selected.
std::string BaudFileChar(const ConfigModel& model, const EepromState& state);

} // namespace kova
