#pragma once
// A configuration dialog talking to the printer: the whole parameter memory
// read into the controls, and the controls written back as one framed update,
// for whichever model the description tells.
#include <functional>
#include <string>
#include <vector>

#include "config/ConfigModel.h"
#include "config/ConfigTexts.h"
#include "config/ModelDescription.h"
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
    // A read: words taken so far, once their values are in the model. An
    // update: words written.
    std::function<void(int done, int total)> progress = {};
    RowFilter writes = {};
    // Asked between the words of a read; true ends it quietly (no message).
    std::function<bool()> cancelled = {};
};

// Reads all words into the model. False, with its message shown, when the
// port is closed, a read fails or a reply is not the number it must be.
bool ReadPrinter(const ModelDescription& description, ConfigContext& c, ConfigModel& model,
                 EepromState& state);

// Writes the controls back between the model's frames. Values are checked
// before anything is sent; false, with its message shown, on any failure.
bool UpdatePrinter(const ModelDescription& description, ConfigContext& c, ConfigModel& model,
                   EepromState& state);

// The words an update sends, in its order, each four digits long. False when
// a value is unfit: failure holds the message, and nothing may be sent.
bool TakeUpdateWords(const ModelDescription& description, const ConfigModel& model, const EepromState& state,
                     std::vector<AddressedWord>& words, std::string& failure, const RowFilter& writes = {});

// Every frame an update sends for these words, in order.
std::vector<std::string> UpdateFrames(const ModelDescription& description, const std::vector<AddressedWord>& words);

} // namespace kova
