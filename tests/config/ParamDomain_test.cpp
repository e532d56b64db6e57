/*
 * Checks that every way a configuration value is judged gives the same verdict for every file row
 * of both models. The ways are JudgeFileValue, CheckConfigFile on a parsed INI, LoadConfigFile
 * into fresh values, and the words TakeUpdateWords sends. Probes builds boundary texts per
 * parameter kind, each with the update word it must produce, and FileWith wraps one text into a
 * one-value file. Smaller tests fix the baud characters each model allows, the escaping of control
 * bytes in messages and views, and the rule that an empty value writes nothing and compares equal.
 */
#include "config/ParamDomain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "config/ConfigRig.h"
#include "config/Exchange.h"
#include "config/KovaRW.h"
#include "config/ModelDescription.h"
#include "config/ParamFile.h"
#include "config/ParamView.h"
#include "platform/RecordingPrompt.h"

namespace kova::test {
namespace {

// The expected word is compared with the first update word, so it is both the verdict and the
// exact text, case included.
struct Probe {
    std::string text;
    std::string word; // the low word the update sends; empty: refused
};

// Each boundary, one past it and malformed text, by the parameter's kind.
std::vector<Probe> Probes(const ModelDescription& model, const ParamEntry& entry)
{
    switch (entry.kind) {
    case ParamKind::Word:
        // Up to four hex digits pass and keep their case ("ffff" stays lower), while a fifth digit
        // is refused even when it is a leading zero, as are a sign and a 0x prefix.
        return {{"0", "0000"},    {"7", "0007"},   {"0400", "0400"}, {"ffff", "ffff"}, {"FFFF", "FFFF"},
                {"10000", ""},    {"00000", ""},   {"12G", ""},      {"-1", ""},       {"0x10", ""}};
    case ParamKind::Counter:
        // Decimal up to 4294967295, with a leading + allowed; the first update word is the low 16
        // bits in upper case, so 65536 gives 0000 and 4294967295 gives FFFF.
        return {{"0", "0000"},     {"+5", "0005"},         {"65536", "0000"}, {"4294967295", "FFFF"},
                {"4294967296", ""}, {"99999999999999999999", ""}, {"-1", ""},        {"12a", ""}};
    case ParamKind::Flags: {
        // The most bits its options can hold; a bit none of them holds is refused.
        const std::uint16_t full = ShownFlagWord(entry, 0xFFFF);
        std::string lower = WordToHex(full);
        // The lower-case copy shows that hex digits pass in either case, while the update word
        // always comes back in WordToHex's form.
        std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return static_cast<char>(std::tolower(c)); });
        std::vector<Probe> probes = {{std::string(entry.fileDefault), WordToHex(static_cast<std::uint16_t>(
                                                                           std::stoul(std::string(entry.fileDefault), nullptr, 16)))},
                                     {lower, WordToHex(full)},
                                     {"0000" + WordToHex(full), WordToHex(full)},
                                     {"10000", ""},
                                     {"123456789", ""},
                                     {"zz", ""}};
        // When the options cover every bit, FFFF would be accepted, so it is probed as refused
        // only when some bit is uncovered.
        if (full != 0xFFFF)
            probes.push_back({"FFFF", ""});
        return probes;
    }
    case ParamKind::Choice:
        // Only 0 and 1 pass, with or without leading zeros.
        return {{"0", "0000"}, {"0000", "0000"}, {"1", "0001"}, {"0001", "0001"}, {"2", ""}, {"FFFF", ""}, {"x", ""}};
    case ParamKind::Baud: {
        // Zero reads as 7, single hex characters from 5 to B pass in either case and go out as
        // four digits, and 1 to 4, two-digit codes, signs and five digits are refused.
        std::vector<Probe> probes = {{"0", "0007"},    {"0000", "0007"}, {"7", "0007"}, {"0007", "0007"},
                                     {"b", "000B"},    {"000b", "000B"}, {"1", ""},     {"4", ""},
                                     {"99", ""},       {"10", ""},       {"-7", ""},    {"7x", ""},
                                     {"00007", ""},    {"Z", ""}};
        // C passes only on a model whose rate list has the 56000 item.
        probes.push_back({"C", model.has56000Item() ? "000C" : ""});
        return probes;
    }
    }
    // A kind outside the switch gets no probes.
    return {};
}

// A file holding this one value; model A's extended group opened so that its rows load too.
std::string FileWith(const ModelDescription& model, const ParamEntry& entry, const std::string& text)
{
    std::string bytes;
    // The switch row is prepended so that model A's extended rows are loaded, except when the
    // probed row is the switch itself, which would otherwise appear twice.
    if (model.extendedSwitchAddress >= 0 && entry.key != "MEDIA_SENSITIVE_SET")
        bytes += "[MEDIA_SENSITIVE_SET]\r\nMEDIA_SENSITIVE_SET=0001\r\n";
    return bytes + "[" + std::string(entry.section) + "]\r\n" + std::string(entry.key) + "=" + text + "\r\n";
}

// One verdict per value, whoever asks: the file check (show, diff, write and
// --dry-run), the window's load and the update it leads to.
TEST(ParamDomain, EveryParameterOfBothModelsTakesExactlyItsDomain)
{
    for (const ModelDescription* model : {&ModelA(), &ModelB()}) {
        for (const ParamEntry* entry : FileRows(*model)) {
            if (model->find(entry->address) != entry)
                continue; // a key no word carries
            for (const Probe& probe : Probes(*model, *entry)) {
                SCOPED_TRACE(std::string(model->name) + " " + std::string(entry->key) + "=" + probe.text);
                // This verdict is the reference that the check, the load and the update below must
                // all match.
                const FileValue judged = JudgeFileValue(*model, *entry, probe.text);
                EXPECT_EQ(judged.taken(), !probe.word.empty());
                IniFile ini;
                ini.setText(FileWith(*model, *entry, probe.text));
                const FileCheck check = CheckConfigFile(*model, ini);
                // unfit holds the check's problem text, so it is empty exactly when the value is
                // taken.
                EXPECT_EQ(check.unfit.empty(), judged.taken()) << check.unfit;

                // Fresh state and values for each probe keep an earlier load from leaking into
                // this one.
                EepromState state = InitialEepromState(*model);
                ParamValues values = InitialValues(*model, state);
                RecordingPrompt prompt;
                EXPECT_EQ(LoadConfigFile(*model, values, state, ini, prompt), judged.taken());
                if (!judged.taken()) {
                    // Named: the section, the value and what it may be.
                    ASSERT_EQ(prompt.messages().size(), 1u);
                    EXPECT_EQ(prompt.messages()[0], judged.problem);
                    EXPECT_NE(judged.problem.find(std::string(entry->section)), std::string::npos);
                    EXPECT_NE(judged.problem.find(std::string(entry->key)), std::string::npos);
                    continue;
                }
                std::vector<AddressedWord> words;
                std::string failure;
                // WrittenRows limits the update to the rows this file actually gave values for.
                ASSERT_TRUE(TakeUpdateWords(*model, values, words, failure, WrittenRows(check))) << failure;
                // Only the file's words go out: this one (a counter's two) and the switch it opened.
                std::erase_if(words, [&](const AddressedWord& w) {
                    return static_cast<int>(w.address) == model->extendedSwitchAddress && w.address != entry->address;
                });
                // A row that is never written gives no word even when its value passes.
                if (!entry->written) {
                    EXPECT_TRUE(words.empty());
                    continue;
                }
                // A counter goes out as two words, the first at the row's own address holding the
                // low word traced in Probes.
                ASSERT_EQ(words.size(), entry->kind == ParamKind::Counter ? 2u : 1u);
                EXPECT_EQ(words[0].address, entry->address);
                EXPECT_EQ(words[0].text, probe.word);
            }
        }
    }
}

TEST(ParamDomain, TheBaudCharactersAreTheModelsOwn)
{
    // Model A lists C after B because it has the 56000 item; model B stops at B.
    EXPECT_EQ(AllowedValues(ModelA(), *ModelA().findSection("Bund Set")), "0, 5~9, A, B, C");
    EXPECT_EQ(AllowedValues(ModelB(), *ModelB().findSection("Bund Set")), "0, 5~9, A, B");
    // Model B's refusal of C lists its own allowed characters, not model A's.
    EXPECT_EQ(JudgeFileValue(ModelB(), *ModelB().findSection("Bund Set"), "C").problem,
              "\"Bund Set\" 的值 \"C\" 超出范围: 0, 5~9, A, B\n键: BundSet");
}

// A file's bytes reach a screen only in the command text's notation.
TEST(ParamDomain, ControlBytesInAValueAreShownEscaped)
{
    const ParamEntry& labelLen = *ModelA().findSection("Label Len");
    // ESC and BEL fail the hex check, and the message shows them as <\x1B> and <\x07> rather than
    // as raw bytes.
    const FileValue judged = JudgeFileValue(ModelA(), labelLen, "\x1b[2J\a");
    EXPECT_EQ(judged.problem, "\"Label Len\" 的值 \"<\\x1B>[2J<\\x07>\" 不是有效的十六进制数\n键: LabelLen");
    IniFile ini;
    ini.setText("[Label Len]\r\nLabelLen=\x1b[2J\a\r\n");
    // The parameter view shows the same escaped form for the loaded value.
    for (const ParamView& view : ViewParams(ModelA(), ini)) {
        if (view.key == "LabelLen") {
            EXPECT_EQ(view.value, "<\\x1B>[2J<\\x07>");
        }
    }
}

// An empty value is no value: nothing is written for it, and it differs from nothing.
TEST(ParamDomain, AnEmptyValueLeavesThePrintersWord)
{
    for (const ModelDescription* model : {&ModelA(), &ModelB()}) {
        SCOPED_TRACE(model->name);
        IniFile ini;
        // LabelLen is present but empty while TphWidth has a value.
        ini.setText("[Label Len]\r\nLabelLen=\r\n[Tph Width]\r\nTphWidth=0340\r\n");
        const FileCheck check = CheckConfigFile(*model, ini);
        EXPECT_TRUE(check.unfit.empty());
        const RowFilter written = WrittenRows(check);
        // The empty row stays out of the written set, so the update leaves the printer's word as
        // it is.
        EXPECT_FALSE(written(*model->findSection("Label Len")));
        EXPECT_TRUE(written(*model->findSection("Tph Width")));
        IniFile printer;
        printer.setText("[Label Len]\r\nLabelLen=0190\r\n[Tph Width]\r\nTphWidth=0340\r\n");
        // The printer's 0190 for LabelLen is not reported as a difference against the file's empty
        // value.
        EXPECT_TRUE(CompareParams(*model, printer, ini).empty());
    }
}

} // namespace
} // namespace kova::test
