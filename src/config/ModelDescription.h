#pragma once
// A printer model as one value of plain data: its parameter table and
// everything else in which one model's configuration differs from another's.
// One read, one update, one file load and save and one dialog walk it.
#include <cstdint>
#include <span>
#include <string_view>

#include "config/ModelProbe.h"
#include "config/ParamTable.h"

namespace kova {

// What brackets the words of an update; the check-off frames always open it.
struct UpdateFraming {
    bool finishFrame = false;  // STX "&05000100" after the words; its failure fails the update
    bool checkOnAfter = false; // then STX "JX00"; otherwise the check-off frames once more
    std::int64_t settleMs = 0; // the wait before the done message
};

struct DialogLook {
    const char* objectName = "";
    int width = 0;
    int height = 0;
    int panelWidths[3] = {};
    std::string_view initialStatus;
    bool helpKey = false; // F1 opens the help
    // The status bar names a link of any kind, and a parallel link, which
    // cannot read, disables 读打印机; otherwise it names the serial port.
    bool followsLinkKind = false;
};

struct ModelDescription {
    std::string_view name;
    std::span<const ParamEntry> table;  // in the order a read fetches the words
    std::span<const ParamEntry> extras; // controls no word carries
    std::span<const std::uint8_t> updateOrder; // empty: the table's order
    UpdateFraming framing;
    std::string_view updateDoneText;
    std::span<const std::string_view> baudItems; // at dialog creation
    // The word (and the file's key) at this address decides whether the baud
    // list holds "56000"; -1: it never does.
    int usbIdAddress = -1;
    std::span<const std::string_view> loadOrder; // sections; empty: the table's order
    // The control whose file value enables the extended group; empty: none.
    std::string_view extendedSwitch;
    std::span<const std::string_view> historyEdits; // disabled with that group
    std::string_view saveFilter;
    DialogLook look;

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

} // namespace kova
