// kova config read and write against simulated model A printers.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "RunKova.h"
#include "SimPrinter.h"
#include "config/ParamValues.h"
#include "config/ParamFile.h"
#include "config/KovaRW.h"
#include "config/ModelDescription.h"
#include "config/ParamView.h"

namespace kova::test {
namespace {

// Finds a model A table entry by key. An unknown key records a failure and returns the first
// entry, so the caller still gets a valid reference.
const ParamEntry& EntryByKey(std::string_view key)
{
    for (const ParamEntry& entry : ModelA().table) {
        if (entry.key == key)
            return entry;
    }
    ADD_FAILURE() << "no entry " << key;
    return ModelA().table.front();
}

// Matches a frame anywhere inside any recorded command, so it also finds a frame that is part of a
// longer command.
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
    // Polls every 10 ms for up to 5 seconds until the frame has been recorded at least the given
    // number of times. On timeout it returns quietly and leaves the failure to the checks that
    // follow.
    for (int waited = 0; waited < 5000; waited += 10) {
        const std::vector<std::string> commands = printer.commands();
        if (std::count(commands.begin(), commands.end(), frame) >= times)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// The file a read of the printer would save, built without the read's waits.
std::string FileOf(const sim::SimPrinter& printer, const ModelDescription& description = ModelA())
{
    // Starts from the model's initial EEPROM state and values, then takes each word the simulated
    // printer holds, as a read would.
    EepromState state = InitialEepromState(description);
    ParamValues values = InitialValues(description, state);
    // Counters last: a distance is shown in the resolution the printer holds.
    for (const bool counters : {false, true}) {
        for (const ParamEntry& entry : description.table) {
            // The word is read for every entry and then filtered by pass, so each pass sees the
            // whole table.
            const std::string word = WordToHex(printer.word(entry.address));
            if ((entry.kind == ParamKind::Counter) != counters)
                continue;
            if (counters)
                TakeReadCounter(description, entry, word, WordToHex(printer.word(entry.highAddress)), values);
            else
                TakeReadWord(description, entry, word, values, state);
        }
    }
    const std::string path = TempFile("initial");
    std::string error;
    // A failed save is recorded, but the path is still returned, so the caller fails on a missing
    // or wrong file.
    EXPECT_TRUE(SaveConfigFile(description, values, path, error)) << error;
    return path;
}

// Two model A printers with default words: one is the source of a file, the other the target of
// writes.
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
    // Two words are changed from their defaults so that the copy to the second printer can be told
    // apart from the defaults.
    first.setWord(labelLen.address, 0x0ABC);
    first.setWord(tear.address, 0x0042);

    const std::string path = TempFile("config");
    Result r = Kova({"config", "read", "--port", first.path(), "-o", path});
    ASSERT_EQ(r.status, 0) << r.err;
    // Progress goes to standard error, shown as the port path and a count.
    EXPECT_NE(r.err.find(first.path() + " 参数 70/74"), std::string::npos) << r.err;
    const std::string text = ReadBytes(path);
    for (const char* section : {"[Label Len]", "[Tph To Tear]", "[Print Speed]", "[Tph Resolution]"})
        EXPECT_NE(text.find(section), std::string::npos) << section << "\n" << text;
    EXPECT_NE(text.find("LabelLen"), std::string::npos) << text;

    r = Kova({"config", "write", path, "--port", second.path()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(second.path() + ": 完成"), std::string::npos) << r.out;
    EXPECT_TRUE(HasCommand(second, "\x02JX01"));
    EXPECT_TRUE(HasCommand(second, "\x02&05000100"));
    EXPECT_EQ(second.word(labelLen.address), 0x0ABC);
    EXPECT_EQ(second.word(tear.address), 0x0042);
    // Every written, plain, ungated word must match between the printers. Gated entries and
    // counters are left out of this comparison.
    for (const ParamEntry& entry : ModelA().table) {
        if (entry.written && entry.kind == ParamKind::Word && !entry.gated) {
            EXPECT_EQ(second.word(entry.address), first.word(entry.address)) << entry.key;
        }
    }
    std::remove(path.c_str());
}

TEST_F(KovaConfigTest, WritesSeveralPrintersAtOnce)
{
    const std::string path = FileOf(first);
    // Repeating --port writes the same file to each printer, and each port gets its own result
    // line on standard output.
    Result r =
        Kova({"config", "write", "--model", "a", path, "--port", first.path(), "--port", second.path()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(first.path() + ": 完成"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(second.path() + ": 完成"), std::string::npos) << r.out;
    EXPECT_TRUE(HasCommand(first, "\x02&05000100"));
    EXPECT_TRUE(HasCommand(second, "\x02&05000100"));
    std::remove(path.c_str());
}

// A missing port fails the whole command, yet the other printer is still written and reported as
// done.
TEST_F(KovaConfigTest, OnePrinterFailingFailsTheCommand)
{
    const std::string path = FileOf(first);
    const std::string missing = ::testing::TempDir() + "no-such-tty";
    Result r = Kova({"config", "write", "--model", "a", path, "--port", missing, "--port", second.path()});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.out.find(missing + ": 失败: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(second.path() + ": 完成"), std::string::npos) << r.out;
    std::remove(path.c_str());
}

TEST_F(KovaConfigTest, VerifyReadsTheWrittenWordsBack)
{
    const std::string path = FileOf(first);
    Result r = Kova({"config", "write", "--model", "a", "--verify", path, "--port", second.path()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(second.path() + ": 完成"), std::string::npos) << r.out;
    std::remove(path.c_str());
}

// The probe's version string marks the printer as model B, so no --model is given, and the read
// reports 43 words.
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
    EXPECT_NE(r.err.find("参数 43/43"), std::string::npos) << r.err; // model B's 43 words
    r = Kova({"config", "write", path, "--port", second.path()});
    EXPECT_EQ(r.status, 0) << r.err;
    // The check-off frame appears at the start and at the end of the update, so the test waits for
    // it twice before reading the log.
    WaitForFrame(second, "\x02JX01", 2); // the check-off frames open and close the update
    const std::vector<std::string> frames = second.commands();
    EXPECT_EQ(second.word(0x18), 0x0123);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back(), "\x02JX01"); // check-off frames after the words: no finish, no check-on
    std::remove(path.c_str());
}

} // namespace
} // namespace kova::test

namespace kova::test {
namespace {

// Both model descriptions, for tests that run once per model.
const ModelDescription* const kBothModels[] = {&ModelA(), &ModelB()};

// Only model B needs a version reply of its own; model A uses the simulator's default.
sim::SimOptions OptionsFor(const ModelDescription& model)
{
    sim::SimOptions options;
    if (&model == &ModelB())
        options.version = "Kova LP-9 V2.00";
    return options;
}

void LoadDefaults(sim::SimPrinter& printer, const ModelDescription& model)
{
    if (&model == &ModelB())
        printer.LoadModelBDefaults();
    else
        printer.LoadModelADefaults();
}

// Replies delayed by 0 or 130 ms must still be read; 1300 ms makes the printer count as silent.
TEST(KovaConfigSafety, ALateReplyIsWaitedForOrTheReadFailsAndNothingIsSaved)
{
    struct Case {
        int delayMs;
        bool read; // else the printer is taken for silent
    };
    const Case cases[] = {{0, true}, {130, true}, {1300, false}}; // too late: not even the model is known
    for (const ModelDescription* model : kBothModels) {
        // The first file read, with no delay, becomes the reference that the delayed reads must
        // match byte for byte.
        std::string exact; // the file a printer answering at once gives
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(model->name) + " " + std::to_string(c.delayMs));
            sim::SimOptions options = OptionsFor(*model);
            options.replyDelayMs = c.delayMs;
            sim::SimPrinter printer(options);
            std::string error;
            ASSERT_TRUE(printer.start(error)) << error;
            LoadDefaults(printer, *model);
            // Word 00 is given a known value, so a late probe reply taken as word 00 would change
            // the saved line checked below.
            printer.setWord(0x00, 0x0190);
            // The probe goes out first, and its late reply must not become word 00.
            const std::string path = TempFile("late") + ".ini";
            Result r = Kova({"config", "read", "--port", printer.path(), "-o", path});
            // A silent printer ends with status 1 and a no-response message, and no output file is
            // created.
            if (!c.read) {
                EXPECT_EQ(r.status, 1) << r.err;
                EXPECT_NE(r.err.find("打印机没有回应"), std::string::npos) << r.err;
                EXPECT_FALSE(std::filesystem::exists(path));
                continue;
            }
            ASSERT_EQ(r.status, 0) << r.err;
            const std::string file = ReadBytes(path);
            EXPECT_NE(file.find("LabelLen=0190\r\n"), std::string::npos) << file;
            if (exact.empty())
                exact = file;
            EXPECT_EQ(file, exact);
        }
    }
}

TEST(KovaConfigSafety, AFileThatCannotBeTrustedIsRefusedWithNothingSent)
{
    std::string random(4096, '\0');
    // Deterministic bytes that are not a valid file, so each run refuses the same input.
    for (std::size_t i = 0; i < random.size(); ++i)
        random[i] = static_cast<char>((i * 7919 + 13) % 251);
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"random bytes", random},
        {"unrelated sections", "[Port]\r\nBaud=9600\r\n[Window]\r\nLeft=0\r\n"},
        {"too long", "[Label Len]\r\nLabelLen=12345\r\n"},
        {"too wide", "[User Id]\r\nUserId=0400FFFF\r\n"},
        {"negative", "[Print Ticket Number]\r\nPrintTicketNumber=-1\r\n"},
        {"past 32 bits", "[Print Ticket Number]\r\nPrintTicketNumber=4294967296\r\n"},
        {"not hexadecimal", "[Tph Width]\r\nTphWidth=03G0\r\n"},
        {"unknown rate", "[Label Len]\r\nLabelLen=0190\r\n[Bund Set]\r\nBundSet=Z\r\n"},
    };
    sim::SimPrinter printer;
    std::string error;
    ASSERT_TRUE(printer.start(error)) << error;
    for (const Case& c : cases) {
        // Each bad file is refused with status 2 whether the model is detected or forced to either
        // one.
        for (const char* model : {"auto", "a", "b"}) {
            SCOPED_TRACE(std::string(c.name) + " " + model);
            const std::string path = TempFile("refused");
            WriteBytes(path, c.bytes);
            Result r = Kova({"config", "write", path, "--port", printer.path(), "--model", model});
            EXPECT_EQ(r.status, 2) << r.err;
            EXPECT_FALSE(r.err.empty());
        }
    }
    // Not a regular file: a FIFO would hang a reader.
    const std::string fifo = TempFile("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    Result r = Kova({"config", "write", fifo, "--port", printer.path()});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("不是普通文件"), std::string::npos) << r.err;
    // The pause lets any late bytes reach the simulator before the test checks that none arrived
    // in the whole test.
    SystemClock::instance().sleep(100);
    EXPECT_EQ(printer.receivedCount(), 0u);
}

TEST(KovaConfigSafety, AKeyTheFileLacksLeavesThePrintersWordAsItWas)
{
    sim::SimPrinter printer;
    std::string error;
    ASSERT_TRUE(printer.start(error)) << error;
    printer.LoadModelADefaults();
    // These two words are not in the file, so they must keep these values after the write.
    printer.setWord(0x0A, 0x1234); // the sheet counter an old file knows nothing of
    printer.setWord(0x1E, 0x00AA);
    const std::string path = TempFile("old");
    WriteBytes(path, "[Label Len]\r\nLabelLen=0190\r\n");
    Result r = Kova({"config", "write", path, "--port", printer.path(), "--model", "a"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> commands;
    // Polls every 10 ms, up to 300 times, until six commands have been recorded.
    for (int i = 0; i < 300 && commands.size() < 6; ++i, usleep(10000))
        commands = printer.commands();
    // The file names one key, so the update consists of the probe and the framing commands around
    // one word write.
    const std::vector<std::string> expected = {"\x02v", "\x02j34000\r\n", "\x02JX01", "\x02KE000190",
                                               "\x02&05000100", "\x02JX00"};
    EXPECT_EQ(commands, expected);
    EXPECT_EQ(printer.word(0x0A), 0x1234);
    EXPECT_EQ(printer.word(0x1E), 0x00AA);
}

TEST(KovaConfigSafety, APrinterThatVanishesDuringAnUpdateIsAFailureWithItsReason)
{
    sim::SimOptions options;
    // The printer goes away after 20 commands. A 64-byte buffer at 2000 bytes per second with
    // software flow control paces the writes, so it goes during the update.
    options.vanishAfter = 20;
    options.xoffBuffer = 64; // a printer with a small buffer paces the writes
    options.bytesPerSecond = 2000;
    sim::SimPrinter printer(options);
    std::string error;
    ASSERT_TRUE(printer.start(error)) << error;
    printer.LoadModelADefaults();
    sim::SimPrinter source;
    ASSERT_TRUE(source.start(error)) << error;
    source.LoadModelADefaults();
    const std::string path = FileOf(source);
    Result r = Kova({"config", "write", path, "--port", printer.path(), "--model", "a", "--flow", "software"});
    EXPECT_EQ(r.status, 1) << r.err;
    // Standard output reports the printer as failed, and standard error gives the reason.
    EXPECT_NE(r.out.find(": 失败: 更新打印机配置失败!"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("设备已不在"), std::string::npos) << r.err;
}

TEST(KovaConfigSafety, TheOutputFileIsCheckedBeforeThePrinterIsAsked)
{
    sim::SimPrinter printer;
    std::string error;
    ASSERT_TRUE(printer.start(error)) << error;
    TempDir dir("kova-out");
    const std::string fifo = dir.file("fifo.ini");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The output may not be a directory, a path whose folder is missing, or a FIFO; each is
    // refused with status 2 before the printer is contacted.
    for (const std::string& out : {dir.path(), dir.file("missing/p.ini"), fifo}) {
        SCOPED_TRACE(out);
        Result r = Kova({"config", "read", "--port", printer.path(), "-o", out, "--model", "a"});
        EXPECT_EQ(r.status, 2) << r.err;
    }
    SystemClock::instance().sleep(100);
    EXPECT_EQ(printer.receivedCount(), 0u);
}

// A log over a file the command reads or writes, or no file name at all, is
// refused before the printer hears of it.
TEST(KovaConfigSafety, TheLogMayNotBeAFileTheCommandUses)
{
    sim::SimPrinter printer;
    std::string error;
    ASSERT_TRUE(printer.start(error)) << error;
    printer.LoadModelADefaults();
    TempDir dir("kova-log");
    const std::string file = dir.file("p.ini");
    WriteBytes(file, "[Label Len]\r\nLabelLen=0190\r\n");
    const std::string fresh = dir.file("new.ini");
    // Each case is refused with status 2. The log may not share a file with the command, even
    // through a path spelled differently with "/./", and an empty output name is refused too.
    const std::vector<std::vector<std::string>> cases = {
        {"config", "read", "--model", "a", "-o", fresh, "--log", fresh},
        {"config", "read", "--model", "a", "-o", file, "--log", dir.path() + "/./p.ini"},
        {"config", "read", "--model", "a", "-o", ""},
        {"config", "write", file, "--log", file},
        {"config", "diff", file, "--log", file},
        {"send", "--file", file, "--log", file},
        {"download", file, "--log", file},
    };
    for (std::vector<std::string> args : cases) {
        SCOPED_TRACE(args[0] + " " + args[1] + " " + args.back());
        args.insert(args.end(), {"--port", printer.path()});
        const Result r = Kova(args);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_FALSE(r.err.empty());
        // The existing file must stay byte for byte as written, and the fresh output must never be
        // created.
        EXPECT_EQ(ReadBytes(file), "[Label Len]\r\nLabelLen=0190\r\n");
        EXPECT_FALSE(std::filesystem::exists(fresh));
    }
    SystemClock::instance().sleep(100);
    EXPECT_EQ(printer.receivedCount(), 0u);
}

// Ctrl-C or SIGTERM in the middle of an exchange: the log still gets its line.
TEST(KovaConfigSafety, AnInterruptedCommandStillLogsTheExchangeUnderWay)
{
    // The printer never answers, so the read is still waiting for its first word when the signal
    // arrives.
    for (const int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(sig);
        sim::SimOptions options;
        options.silent = true; // the read waits for its first word
        sim::SimPrinter printer(options);
        std::string error;
        ASSERT_TRUE(printer.start(error)) << error;
        TempDir dir("kova-log");
        const std::string log = dir.file("traffic.log");
        // Runs the command in the background, so it can receive a signal before finish collects
        // its result.
        RunningKova kova({"config", "read", "--model", "a", "-o", dir.file("p.ini"), "--port", printer.path(),
                          "--log", log});
        // The signal is sent only after the printer has taken at least one byte, so an exchange is
        // in progress.
        ASSERT_TRUE(printer.waitReceived(1, 5000));
        kova.signal(sig);
        const Result r = kova.finish();
        EXPECT_NE(r.status, 0);
        EXPECT_NE(ReadBytes(log).find("发送 02 4B 65 30 30"), std::string::npos) << ReadBytes(log);
    }
}

// Files as other tools leave them read as a person would expect; a value
// holding control bytes never reaches the terminal raw.
TEST(KovaConfigFiles, FilesOfOddShape)
{
    TempDir dir("kova-odd");
    const std::string plain = "[Label Len]\r\nLabelLen=0190\r\n[Tph Width]\r\nTphWidth=0340\r\n";
    struct Case {
        const char* name;
        std::string bytes;
    };
    // A byte-order mark, doubled CR before LF, and CR alone must each read like the plain CR LF
    // file.
    const Case cases[] = {
        {"byte-order mark", "\xEF\xBB\xBF" + plain},
        {"CR CR LF", "[Label Len]\r\r\nLabelLen=0190\r\r\n[Tph Width]\r\r\nTphWidth=0340\r\r\n"},
        {"lone CR", "[Label Len]\rLabelLen=0190\r[Tph Width]\rTphWidth=0340\r"},
    };
    const std::string reference = dir.file("plain.ini");
    WriteBytes(reference, plain);
    const Result shown = Kova({"config", "show", "--model", "a", reference});
    // A dry run prints the frames with control bytes written as escapes; /dev/null takes the place
    // of a port.
    const Result frames = Kova({"config", "write", "--dry-run", "--model", "a", reference, "--port", "/dev/null"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    ASSERT_NE(frames.out.find("<\\x02>KE000190\n"), std::string::npos) << frames.out;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("odd.ini");
        WriteBytes(path, c.bytes);
        // Each odd file must show and dry-run exactly as the reference does, and diff must find no
        // change.
        EXPECT_EQ(Kova({"config", "show", "--model", "a", path}).out, shown.out);
        EXPECT_EQ(Kova({"config", "write", "--dry-run", "--model", "a", path, "--port", "/dev/null"}).out, frames.out);
        EXPECT_EQ(Kova({"config", "diff", "--model", "a", reference, path}).status, 0);
    }

    const std::string control = dir.file("control.ini");
    // A value holding ESC and BEL must be refused with status 2. It is echoed in escaped form, and
    // neither output stream carries a raw ESC byte.
    WriteBytes(control, "[Label Len]\r\nLabelLen=01\x1b[2J\a90\r\n");
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"config", "show", control},
             {"config", "diff", reference, control},
             {"config", "write", "--dry-run", control, "--port", "/dev/null"},
         }) {
        SCOPED_TRACE(args[1]);
        const Result r = Kova(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("01<\\x1B>[2J<\\x07>90"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
        EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
    }
}

} // namespace
} // namespace kova::test

namespace kova::test {
namespace {

TEST(KovaConfigFiles, ShowDiffAndDryRunOfEitherModel)
{
    std::string files[2];
    for (const ModelDescription* description : {&ModelA(), &ModelB()}) {
        SCOPED_TRACE(description->name);
        sim::SimPrinter printer(OptionsFor(*description));
        std::string error;
        ASSERT_TRUE(printer.start(error)) << error;
        LoadDefaults(printer, *description);
        const std::string path = FileOf(printer, *description);
        // The bool index puts model A's file in slot 0 and model B's file in slot 1.
        files[description == &ModelB()] = path;

        Result r = Kova({"config", "show", path});
        EXPECT_EQ(r.status, 0) << r.err;
        // show prints one line per file row of the model.
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), static_cast<long>(FileRows(*description).size()));
        EXPECT_NE(r.out.find("\n每秒位数 | BundSet = "), std::string::npos) << r.out;

        IniFile ini;
        ASSERT_TRUE(ini.load(path, error)) << error;
        // TphWidth is set to 0123 hex, which is 291 decimal. The expected diff line gives the old
        // and new values in hex and in decimal.
        ini.write("Tph Width", "TphWidth", "0123");
        const std::string changed = TempFile("changed");
        ASSERT_TRUE(ini.save(changed, error)) << error;
        const std::string was = WordToHex(printer.word(0x03));
        const std::string line = "打印头宽度 | TphWidth: " + was + " → 0123 (" +
                                 std::to_string(printer.word(0x03)) + " → 291)\n";

        // diff exits 0 when the files match and 1 when they differ.
        EXPECT_EQ(Kova({"config", "diff", path, path}).status, 0);
        r = Kova({"config", "diff", path, changed});
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(r.out, line);

        r = Kova({"config", "write", "--dry-run", changed, "--port", printer.path()});
        EXPECT_EQ(r.status, 0) << r.err;
        // The dry run's first line is the j34000 frame, and the changed word appears as a KE03
        // frame.
        EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "<\\x02>j34000<\\x0D><\\x0A>");
        EXPECT_NE(r.out.find("\n<\\x02>KE030123\n"), std::string::npos) << r.out;
        SystemClock::instance().sleep(50);
        EXPECT_EQ(printer.receivedCount(), 0u) << "a dry run sends nothing";

        // With --port, diff compares the printer's memory with the file and prints the same line.
        r = Kova({"config", "diff", "--port", printer.path(), changed});
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(r.out, line) << "the printer's memory against the file";
    }
    // Files of different models, a missing file, a single file with no port, and an empty
    // /dev/null file each give status 2 with a message.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"diff", files[0], files[1]}, // one model's file against the other's
             {"diff", files[0], ::testing::TempDir() + "no-such.ini"},
             {"diff", files[0]},
             {"show", "/dev/null"},
         }) {
        std::vector<std::string> command{"config"};
        command.insert(command.end(), args.begin(), args.end());
        const Result r = Kova(command);
        EXPECT_EQ(r.status, 2) << args[1];
        EXPECT_FALSE(r.err.empty());
    }
}

} // namespace
} // namespace kova::test

namespace kova::test {
namespace {

// "ok" only on evidence: a printer that never answered, answered garbage
// (a wrong baud rate) or went away is never reported written, by any command
// that changes a printer.
TEST(KovaEvidence, NoPrinterThatFailedToAnswerIsReportedWritten)
{
    sim::SimPrinter source;
    std::string error;
    ASSERT_TRUE(source.start(error)) << error;
    source.LoadModelADefaults();
    const std::string file = FileOf(source);

    struct Printer {
        const char* name;
        sim::SimOptions options;
    };
    sim::SimOptions silent, garbage, vanishing, quietAfterUpdate;
    silent.silent = true;
    garbage.garbage = true;
    // This printer answers the version query and then goes away.
    vanishing.vanishAfter = 1; // it takes the version query, then goes
    // It answers the update's query, takes its frames, then says no more.
    quietAfterUpdate.silentAfter = 1;
    const Printer printers[] = {
        {"silent", silent}, {"garbage", garbage}, {"vanishing", vanishing}, {"quiet after the update", quietAfterUpdate}};
    const std::vector<std::vector<std::string>> commands = {
        {"config", "write", file},
        {"config", "write", "--model", "a", file},
        {"config", "write", "--model", "b", file},
        {"config", "write", "--model", "a", "--verify", file},
        {"devtest", "device-id", "--set", "860012345678"},
        {"devtest", "clear-money"},
    };
    for (const Printer& p : printers) {
        for (std::vector<std::string> args : commands) {
            const bool verify = std::find(args.begin(), args.end(), "--verify") != args.end();
            // Without --verify this printer's update counts as answered, so only the verify
            // command is checked against it.
            if (std::string(p.name) == "quiet after the update" && !verify)
                continue; // it did answer: its update stands
            std::string named = p.name;
            for (const std::string& a : args)
                named += " " + a;
            SCOPED_TRACE(named);
            sim::SimPrinter printer(p.options);
            ASSERT_TRUE(printer.start(error)) << error;
            printer.LoadModelADefaults();
            args.insert(args.end(), {"--port", printer.path()});
            const Result r = Kova(args);
            // A nonzero status and none of the success words on either stream, whichever command
            // was run.
            EXPECT_NE(r.status, 0);
            EXPECT_EQ(r.out.find("完成"), std::string::npos) << r.out;
            for (const char* done : {"更新完毕", "成功"}) {
                EXPECT_EQ(r.out.find(done), std::string::npos) << r.out;
                EXPECT_EQ(r.err.find(done), std::string::npos) << r.err;
            }
            // The verify fails at the first word that does not come back, and the error gives that
            // word's address.
            if (verify && std::string(p.name) == "quiet after the update") {
                // The first word that does not come back ends it, by its address.
                EXPECT_NE(r.err.find("地址:0x"), std::string::npos) << r.err;
                EXPECT_NE(r.err.find("打印机没有回应"), std::string::npos) << r.err;
            }
        }
    }
}

// The automatic model checks the file against the printer's own model: a
// file that fits model A only is written to a model A printer, and refused,
// with nothing written, by a model B printer.
TEST(KovaEvidence, TheAutomaticModelIsThePrintersOwn)
{
    TempDir dir;
    const std::string file = dir.file("a56000.ini");
    WriteBytes(file, "[Label Len]\r\nLabelLen=0190\r\n[Bund Set]\r\nBundSet=C\r\n");
    std::string error;
    sim::SimPrinter a;
    ASSERT_TRUE(a.start(error)) << error;
    a.LoadModelADefaults();
    Result r = Kova({"config", "write", file, "--port", a.path()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(": 完成"), std::string::npos) << r.out;
    // The write is reported before the simulator has handled every frame, so the test waits for
    // the BundSet frame before reading word 0x21.
    WaitForFrame(a, "\x02KE21000C", 1);
    EXPECT_EQ(a.word(0x21), 0x000C);
    EXPECT_EQ(Kova({"config", "show", file}).status, 0);

    sim::SimOptions kova;
    kova.version = "Kova LP-9 V2.00";
    sim::SimPrinter b(kova);
    ASSERT_TRUE(b.start(error)) << error;
    b.LoadModelBDefaults();
    r = Kova({"config", "write", file, "--port", b.path()});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.out.find("打印机是 B 型"), std::string::npos) << r.out;
    // The model B printer received only the version probe before the file was refused.
    EXPECT_EQ(b.commands(), std::vector<std::string>{"\x02v"});
}

} // namespace
} // namespace kova::test
