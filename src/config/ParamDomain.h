#pragma once
// The values each parameter of a model takes, and the word each becomes.
// The one judge of a parameter file's values: the window's file load, kova's
// show, diff, write and --dry-run, and verify all ask it, so that none of them
// can take a value another refuses.
//
// A file's value, by its parameter's kind:
//   Word     one to four hexadecimal digits
//   Counter  a decimal number 0~4294967295, a leading "+" allowed
//   Flags    one to eight hexadecimal digits worth 0~FFFF
//   Choice   one to four hexadecimal digits worth 0 or 1
//   Baud     one of the model's baud characters, upper or lower case, with
//            up to three "0" before it ("7", "0007"); "0" is 9600
// An empty value is no value: the parameter is left as the printer has it.
#include <cstdint>
#include <string>
#include <string_view>

namespace kova {

struct ModelDescription;
struct ParamEntry;

// Whether a parameter's text fits its word(s) as it stands: as the dialog's
// edit holds it, or as a parameter file stores it. Flag words count in their
// file form; choice and baud texts the dialog makes always fit.
enum class ValueFault { None, NotANumber, OutOfRange };
ValueFault CheckValue(const ParamEntry& entry, std::string_view text);
// The values a message names for the entry, in the model's terms.
std::string AllowedValues(const ModelDescription& description, const ParamEntry& entry);
// A counter's text as a number, a leading "+" allowed; false when it is none.
bool ParseDecimal(std::string_view text, std::int64_t& value);

struct FileValue {
    enum class Verdict { Taken, Empty, Refused };
    Verdict verdict = Verdict::Empty;
    // Taken: the value in the engine's notation (as ParamValues holds it),
    // and the word(s) as the printer takes them, for comparing spellings:
    // four upper-case hexadecimal digits, a counter in decimal.
    std::string value;
    std::string word;
    // Refused: why, naming the section, the value, the allowed values and the key.
    std::string problem;

    bool taken() const { return verdict == Verdict::Taken; }
    bool refused() const { return verdict == Verdict::Refused; }
};

// What a parameter file's value is for the model.
FileValue JudgeFileValue(const ModelDescription& description, const ParamEntry& entry, std::string_view stored);

} // namespace kova
