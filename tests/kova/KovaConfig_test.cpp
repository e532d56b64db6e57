// kova config read and write against simulated model A printers.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "RunKova.h"
#include "SimPrinter.h"
#include "config/ConfigModel.h"
#include "config/ParamFile.h"
#include "config/KovaRW.h"
#include "config/ModelDescription.h"

namespace kova::test {
namespace {

const ParamEntry& EntryByKey(std::string_view key)
{
    for (const ParamEntry& entry : ModelA().table) {
        if (entry.key == key)
            return entry;
    }
    ADD_FAILURE() << "no entry " << key;
    return ModelA().table.front();
}

bool HasCommand(const sim::SimPrinter& printer, const std::string& frame)
{
    const std::vector<std::string> commands = printer.commands();
    return std::any_of(commands.begin(), commands.end(),
                       [&](const std::string& c) { return c.find(frame) != std::string::npos; });
}

// kova is done once the terminal holds every byte; the simulator may still be
// taking them in, the more so under a sanitizer.
void WaitForFrame(const sim::SimPrinter& printer, const std::string& frame, long times)
{
    for (int waited = 0; waited < 5000; waited += 10) {
        const std::vector<std::string> commands = printer.commands();
        if (std::count(commands.begin(), commands.end(), frame) >= times)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// The file a read of the printer would save, built without the read's waits.
std::string FileOf(const sim::SimPrinter& printer)
{
    ConfigModel model = MakeInitialModel(ModelA());
    EepromState state;
    for (const ParamEntry& entry : ModelA().table) {
        const std::string word = WordToHex(printer.word(entry.address));
        if (entry.kind == ParamKind::Counter)
            ShowCounter(entry, word, WordToHex(printer.word(entry.highAddress)), model);
        else
            ShowWord(entry, word, model, state);
    }
    const std::string path = TempFile("initial");
    std::string error;
    EXPECT_TRUE(SaveConfigFile(ModelA(), model, state, path, error)) << error;
    return path;
}

class KovaConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(first.start(error)) << error;
        ASSERT_TRUE(second.start(error)) << error;
        first.LoadModelADefaults();
        second.LoadModelADefaults();
    }
    sim::SimPrinter first;
    sim::SimPrinter second;
};

TEST_F(KovaConfigTest, ReadsIntoAFileAndWritesItToAnotherPrinter)
{
    const ParamEntry& labelLen = EntryByKey("LabelLen");
    const ParamEntry& tear = EntryByKey("TphToTear");
    first.setWord(labelLen.address, 0x0ABC);
    first.setWord(tear.address, 0x0042);

    const std::string path = TempFile("config");
    Result r = Kova({"config", "read", "--port", first.path(), "-o", path});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(first.path() + " word 70/74"), std::string::npos) << r.err;
    const std::string text = ReadBytes(path);
    for (const char* section : {"[Label Len]", "[Tph To Tear]", "[Print Speed]", "[Tph Resolution]"})
        EXPECT_NE(text.find(section), std::string::npos) << section << "\n" << text;
    EXPECT_NE(text.find("LabelLen"), std::string::npos) << text;

    r = Kova({"config", "write", path, "--port", second.path()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(second.path() + ": ok"), std::string::npos) << r.out;
    EXPECT_TRUE(HasCommand(second, "\x02JX01"));
    EXPECT_TRUE(HasCommand(second, "\x02&05000100"));
    EXPECT_EQ(second.word(labelLen.address), 0x0ABC);
    EXPECT_EQ(second.word(tear.address), 0x0042);
    for (const ParamEntry& entry : ModelA().table) {
        if (entry.written && entry.kind == ParamKind::Word && entry.writeGate.empty()) {
            EXPECT_EQ(second.word(entry.address), first.word(entry.address)) << entry.key;
        }
    }
    std::remove(path.c_str());
}

TEST_F(KovaConfigTest, WritesSeveralPrintersAtOnce)
{
    const std::string path = FileOf(first);
    Result r =
        Kova({"config", "write", "--model", "a", path, "--port", first.path(), "--port", second.path()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(first.path() + ": ok"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(second.path() + ": ok"), std::string::npos) << r.out;
    EXPECT_TRUE(HasCommand(first, "\x02&05000100"));
    EXPECT_TRUE(HasCommand(second, "\x02&05000100"));
    std::remove(path.c_str());
}

TEST_F(KovaConfigTest, OnePrinterFailingFailsTheCommand)
{
    const std::string path = FileOf(first);
    const std::string missing = ::testing::TempDir() + "no-such-tty";
    Result r = Kova({"config", "write", "--model", "a", path, "--port", missing, "--port", second.path()});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.out.find(missing + ": failed: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(second.path() + ": ok"), std::string::npos) << r.out;
    std::remove(path.c_str());
}

TEST_F(KovaConfigTest, VerifyReadsTheWrittenWordsBack)
{
    const std::string path = FileOf(first);
    Result r = Kova({"config", "write", "--model", "a", "--verify", path, "--port", second.path()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(second.path() + ": ok"), std::string::npos) << r.out;
    std::remove(path.c_str());
}

TEST(KovaConfig, ModelBIsFoundByTheProbeAndWrittenWithItsOwnFraming)
{
    sim::SimOptions options;
    options.version = "Kova LP-9 V2.00";
    sim::SimPrinter first(options), second(options);
    std::string error;
    ASSERT_TRUE(first.start(error)) << error;
    ASSERT_TRUE(second.start(error)) << error;
    first.LoadModelBDefaults();
    second.LoadModelBDefaults();
    first.setWord(0x18, 0x0123);
    const std::string path = TempFile("modelb") + ".ini";
    Result r = Kova({"config", "read", "--port", first.path(), "-o", path});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("word 43/43"), std::string::npos) << r.err; // model B's 43 words
    r = Kova({"config", "write", path, "--port", second.path()});
    EXPECT_EQ(r.status, 0) << r.err;
    WaitForFrame(second, "\x02JX01", 2); // the check-off frames open and close the update
    EXPECT_EQ(second.word(0x18), 0x0123);
    const std::vector<std::string> frames = second.commands();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back(), "\x02JX01"); // check-off frames after the words: no finish, no check-on
    std::remove(path.c_str());
}

} // namespace
} // namespace kova::test
