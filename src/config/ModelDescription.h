#pragma once
// A printer model as one value of plain data: its parameter table and
// everything else in which one model's configuration differs from another's.
// One read, one update, one file load and save and one dialog walk it.
#include <cstdint>
#include <span>
#include <string_view>

#include "config/ModelProbe.h"
#include "config/ParamTable.h"
#include "config/ParamValues.h"

namespace kova {

// What brackets the words of an update; the check-off frames always open it.
struct UpdateFraming {
    bool finishFrame = false;  // STX "&05000100" after the words; its failure fails the update
    bool checkOnAfter = false; // then STX "JX00"; otherwise the check-off frames once more
    std::int64_t settleMs = 0; // the wait before the done message
};

struct ModelDescription {
    std::string_view name;
    // A printer of the model answers the version query with this first.
    std::string_view versionPrefix;
    std::span<const ParamEntry> table;  // in the order a read fetches the words
    std::span<const ParamEntry> extras; // controls no word carries
    std::span<const std::uint8_t> updateOrder; // empty: the table's order
    UpdateFraming framing;
    std::string_view updateDoneText;
    std::span<const std::string_view> baudItems; // at dialog creation
    // The characters a parameter file's baud value may end in, upper case.
    std::string_view baudFileChars;
    // The word (and the file's key) at this address decides whether the baud
    // list holds "56000"; -1: it never does.
    int usbIdAddress = -1;
    // The print head's resolution, which the distance counter is divided by.
    std::uint8_t resolutionAddress = 0x0E;
    std::span<const std::string_view> loadOrder; // sections; empty: the table's order
    // The word whose file value opens the extended group; -1: the model has none.
    int extendedSwitchAddress = -1;
    std::string_view saveFilter;

    // The words a full read fetches, a counter's two included.
    int readCount() const;
    bool has56000Item() const { return usbIdAddress >= 0; }
    const ParamEntry* find(std::uint8_t address) const { return FindParam(table, address); }
    const ParamEntry* find(std::string_view control) const { return FindParam(table, control); }
    const ParamEntry* findSection(std::string_view section) const;
};

const ModelDescription& ModelA();
const ModelDescription& ModelB();
const ModelDescription& DescriptionOf(PrinterModel model);
// The state a model's first dialog starts from: its baud list as the
// description gives it.
EepromState InitialEepromState(const ModelDescription& description);

} // namespace kova
