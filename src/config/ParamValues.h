#pragma once
// The printer's parameter memory as the configuration engine works on it:
// each parameter's value by its address, as an update would write it. A read
// fills it, a parameter file loads into it and saves from it, the dialog
// shows it and takes it back, an update writes it and a verify reads it back.
//
// A value is text in its parameter's notation: a word (Word) as typed or
// stored, one to four hexadecimal digits, padded on the wire; a counter
// (Counter) in decimal, as shown; a flag word (Flags), a choice (Choice) and
// a baud code (Baud) as four hexadecimal digits. A word nobody filled, and a
// baud rate without an item, have no value.
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kova {

struct ParamEntry;
struct FlagField;
struct ModelDescription;

struct ParamValues {
    std::map<std::uint8_t, std::string> byAddress;
    // Model A's extended group; an older parameter file closes it, and its
    // words are then left unwritten.
    bool extendedOpen = true;

    const std::string* find(std::uint8_t address) const;
    // The value, or empty text.
    std::string text(std::uint8_t address) const;
    void set(std::uint8_t address, std::string value) { byAddress[address] = std::move(value); }
    void erase(std::uint8_t address) { byAddress.erase(address); }
    bool operator==(const ParamValues&) const = default;
};

// Outlives each dialog, one per model: the bits of a flag word that no field
// stores are carried over from the word last read or loaded, and the USB
// device information last read or loaded decides whether the baud list has
// "56000".
struct EepromState {
    std::map<std::uint8_t, std::uint16_t> lastFlagWords; // missing means 0
    bool has56000 = false;

    std::uint16_t lastFlagWord(std::uint8_t address) const;
};

struct AddressedWord {
    std::uint8_t address = 0;
    std::string text;

    bool operator==(const AddressedWord&) const = default;
};

// A fresh dialog's values: each flag word as its fields' first items give
// it, the choices' and the baud rate's first items; no words, no counters.
ParamValues InitialValues(const ModelDescription& description, const EepromState& state);

// ---- the fields of a flag word -------------------------------------------------

struct FieldChoice {
    int item = -1; // a radio field's item, -1 for none
    bool checked = false;
};
// What a field shows for a word.
FieldChoice FieldOf(const FlagField& field, std::uint16_t word);
// The field's initial item or check.
FieldChoice InitialField(const FlagField& field);
// The items of a radio field, as they stand.
std::span<const std::string_view> FieldItems(const FlagField& field);
// The word the fields give, the bits no field stores carried over from lastWord.
std::uint16_t BuildFlagWord(const ParamEntry& entry, const std::function<FieldChoice(const FlagField&)>& fieldOf,
                            std::uint16_t lastWord);
// The word as the dialog gives it back once it has shown it.
std::uint16_t ShownFlagWord(const ParamEntry& entry, std::uint16_t word);

// ---- choices and the baud rate ---------------------------------------------------

// A choice's item: 0 for the word 0, 1 for any other.
int ChoiceItem(std::string_view value);
std::string ChoiceWord(int item);
// The baud list in force.
std::vector<std::string_view> BaudItems(const ModelDescription& description, bool has56000);
// The item of a baud code in the list in force, -1 for none.
int BaudItem(std::string_view code, bool has56000);
// The code of an item; empty for none.
std::string BaudCode(int item, bool has56000);
// The single character a parameter file stores for the code.
std::string BaudFileChar(std::string_view code);
// "56000" enters or leaves the list; the chosen item keeps its position, as
// a radio group's does, so the code may become another rate's.
void SetBaud56000(const ModelDescription& description, ParamValues& values, EepromState& state, bool present);
// From the USB device information: "02", "05" and "07" have 56000.
bool UsbInfoHas56000(std::string_view usbInfo);

// ---- from the printer -------------------------------------------------------------

// One word a read took, into its parameter's value; a flag word also becomes
// the address's last word, and the USB device information sets the baud
// list. False, nothing changed, where a number was needed and the word is
// none. Counters need both their words: TakeReadCounter.
bool TakeReadWord(const ModelDescription& description, const ParamEntry& entry, std::string_view word,
                  ParamValues& values, EepromState& state);
// A counter's two words as its edit shows them: in decimal, the distance
// divided as the resolution read so far says, a history never run as 0.
bool TakeReadCounter(const ModelDescription& description, const ParamEntry& entry, std::string_view low,
                     std::string_view high, ParamValues& values);

} // namespace kova
