#pragma once
// The printer's parameter memory read into values and the values written
// back as one framed update, for whichever model the description tells.
#include <functional>
#include <string>
#include <vector>

#include "config/ConfigTexts.h"
#include "config/ModelDescription.h"
#include "config/ParamValues.h"
#include "link/PortIO.h"
#include "platform/Clock.h"
#include "platform/Prompt.h"

namespace kova {

// Which rows an update writes; an empty filter writes them all.
using RowFilter = std::function<bool(const ParamEntry&)>;

struct ConfigContext {
    PortIO& link;
    Prompt& prompt;
    Clock& clock; // the reply waits and the pause after an update
    // A read: words taken so far, once their values are in. An update: words written.
    std::function<void(int done, int total)> progress = {};
    RowFilter writes = {};
    // Asked between the words of a read; true ends it quietly (no message).
    std::function<bool()> cancelled = {};
};

// Reads every word into values. False, with its message shown, when the
// port is closed, a read fails or a reply is not the number it must be;
// what came before stays in values. False without a message when cancelled.
bool ReadPrinter(const ModelDescription& description, ConfigContext& c, ParamValues& values, EepromState& state);

// Writes the values between the model's frames. Values are checked before
// anything is sent, and the printer must answer the version query before the
// first frame; false, with its message shown, on any failure. With verify
// every word written is read back first (VerifyUpdate); the done text comes
// only after all of it.
bool UpdatePrinter(const ModelDescription& description, ConfigContext& c, const ParamValues& values,
                   bool verify = false);

// The words an update sends, in its order, each four digits long. False when
// a value is unfit: failure holds the message, and nothing may be sent.
bool TakeUpdateWords(const ModelDescription& description, const ParamValues& values,
                     std::vector<AddressedWord>& words, std::string& failure, const RowFilter& writes = {});

// Every frame an update sends for these words, in order.
std::vector<std::string> UpdateFrames(const ModelDescription& description, const std::vector<AddressedWord>& words);

// Reads the written words back, counters left out (they move on as the
// printer works), and stops at the first word that cannot be read (its
// address, and why) or differs (its parameter, key, the word written and the
// word read). Empty when every word reads back as written.
std::string VerifyUpdate(const ModelDescription& description, ConfigContext& c,
                         const std::vector<AddressedWord>& written);

} // namespace kova
