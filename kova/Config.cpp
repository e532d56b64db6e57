// kova config read / write: the configuration dialog of either printer model
// as commands, run by the same exchange and parameter file code.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "CliPrompt.h"
#include "Kova.h"
#include "config/ParamValues.h"
#include "config/Exchange.h"
#include "config/KovaRW.h"
#include "config/ModelDescription.h"
#include "config/ModelProbe.h"
#include "config/ParamFile.h"
#include "config/ParamView.h"
#include "platform/AppTexts.h"
#include "platform/TextFiles.h"
#include "text/stringoperation.h"

namespace kova::cli {

namespace {

// %1 the printer's port, %2 words done, %3 all of them.
constexpr const char* kProgressText = QT_TRANSLATE_NOOP("kova", "%1 参数 %2/%3");
// %1 a file.
constexpr const char* kTooLargeText = QT_TRANSLATE_NOOP("kova", "%1: 文件太大, 不是参数文件");
// %1 a file, %2 a model's name.
constexpr const char* kNoModelKeysText = QT_TRANSLATE_NOOP("kova", "%1 中没有 %2 型打印机的参数; 没有发送任何内容");
constexpr const char* kNoKeysText = QT_TRANSLATE_NOOP("kova", "%1 中没有任何型号打印机的参数; 没有发送任何内容");
// %1 the printer's model, %2 a file.
constexpr const char* kNotForPrinterText =
    QT_TRANSLATE_NOOP("kova", "打印机是 %1 型, %2 中没有它的参数; 没有写入任何内容");
// %1 the printer's model, %2 why the file does not fit it.
constexpr const char* kUnfitForPrinterText =
    QT_TRANSLATE_NOOP("kova", "打印机是 %1 型, 文件不适合它; 没有写入任何内容\n%2");
// %1 and %3 files, %2 and %4 their models.
constexpr const char* kTwoModelsText =
    QT_TRANSLATE_NOOP("kova", "%1 是 %2 型打印机的参数, %3 是 %4 型的; 请用 --model 指定按哪个型号比较");
//: One printer's line in the summary of a write: it took the file.
constexpr const char* kWrittenText = QT_TRANSLATE_NOOP("kova", "%1: 完成");
// %1 the printer's port, %2 why.
constexpr const char* kFailedText = QT_TRANSLATE_NOOP("kova", "%1: 失败: %2");
constexpr const char* kGiveOneFileText = QT_TRANSLATE_NOOP("kova", "请给出一个文件, 与打印机比较");
constexpr const char* kGiveTwoFilesText = QT_TRANSLATE_NOOP("kova", "请给出两个文件, 或者一个端口和一个文件");

// Forwards to a CliPrompt, naming the printer when several share the output,
// and keeps the last message as the reason for a failure.
class PortPrompt final : public Prompt {
public:
    PortPrompt(std::string prefix) : prefix_(std::move(prefix)) {}
    std::string last;

    // Translated before the printer's name goes in front, which no catalogue entry starts with.
    void message(const std::string& zhText, const std::string& caption, Icon icon) override
    {
        const std::string text = TrLines(zhText);
        last = text;
        inner_.message(prefix_.empty() ? text : prefix_ + ": " + text, caption, icon);
    }
    bool confirm(const std::string& zhText, const std::string& caption, Icon icon, Choices choices) override
    {
        const std::string text = TrLines(zhText);
        return inner_.confirm(prefix_.empty() ? text : prefix_ + ": " + text, caption, icon, choices);
    }
    std::optional<FileChoice> openFile(const std::string&) override { return std::nullopt; }
    std::optional<FileChoice> saveFile(const std::string&) override { return std::nullopt; }

private:
    CliPrompt inner_;
    std::string prefix_;
};

std::string LinkName(const LinkOptions& o)
{
    if (!o.port.empty())
        return o.port;
    return o.parallel.empty() ? o.usb : o.parallel;
}

std::function<void(int, int)> ProgressTo(const std::string& name)
{
    return [name](int done, int total) {
        if (done % 10 == 0 || done == total)
            PrintErr(Arg(Tr(kProgressText), {name, std::to_string(done), std::to_string(total)}) + "\n");
    };
}

// The model asked for; "auto" asks the printer, whatever the link, and a
// printer that does not answer is no model at all: null, why in `why`.
const ModelDescription* ChooseModel(const std::string& model, PortIO& link, std::string& why)
{
    if (model == "a")
        return &ModelA();
    if (model == "b")
        return &ModelB();
    const VersionAnswer answer = link.AskVersion(link.clock());
    if (!answer.answered()) {
        why = answer.problem;
        return nullptr;
    }
    return answer.version.starts_with(ModelB().versionPrefix) ? &ModelB() : &ModelA();
}

// A parameter file read and checked for every model a job may meet, before
// any printer is contacted.
struct CheckedFile {
    std::string path;
    IniFile ini;
    std::map<const ModelDescription*, FileCheck> checks;
};

std::vector<const ModelDescription*> Candidates(const std::string& model)
{
    if (model == "a")
        return {&ModelA()};
    if (model == "b")
        return {&ModelB()};
    return {&ModelA(), &ModelB()};
}

// kOk, or the exit status after the reason was reported.
int ReadIni(const std::string& path, IniFile& ini)
{
    // No parameter file comes near this; a bigger one is something else.
    constexpr std::uintmax_t kMaxFileBytes = 4 << 20;
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) > kMaxFileBytes) {
        Report(Arg(Tr(kTooLargeText), {path}));
        return kBadInput;
    }
    std::string bytes;
    std::string error;
    if (!ReadWholeFile(path, bytes, error)) {
        Report(std::string(kFileReadFailText) + "\n" + error);
        return kBadInput;
    }
    ini.setText(std::move(bytes));
    return kOk;
}

// The first of the models, in order, that the checked file fits; null, with
// the reason reported, when it fits none: the first problem of a model whose
// keys it holds, or that it holds none.
const ModelDescription* FirstFit(const std::vector<const ModelDescription*>& order,
                                 const std::map<const ModelDescription*, FileCheck>& checks,
                                 const std::string& path)
{
    for (const ModelDescription* description : order)
        if (checks.at(description).anyKey && checks.at(description).unfit.empty())
            return description;
    for (const ModelDescription* description : order) {
        if (checks.at(description).anyKey) {
            Report(path + ": " + checks.at(description).unfit);
            return nullptr;
        }
    }
    Report(order.size() == 1 ? Arg(Tr(kNoModelKeysText), {path, order.front()->name})
                             : Arg(Tr(kNoKeysText), {path}));
    return nullptr;
}

// The model asked for, or under "auto" the one whose keys the file holds
// most of if the file fits it, else any model it fits; null, reported, when
// it fits none. For what needs no printer: show, diff of two files, --dry-run.
const ModelDescription* FileModel(const std::string& model, const std::string& path, const IniFile& ini)
{
    std::vector<const ModelDescription*> order = Candidates(model);
    if (const ModelDescription* likely = RecogniseModel(ini); likely != nullptr && order.size() > 1)
        std::stable_partition(order.begin(), order.end(), [likely](const ModelDescription* d) { return d == likely; });
    std::map<const ModelDescription*, FileCheck> checks;
    for (const ModelDescription* description : order)
        checks[description] = CheckConfigFile(*description, ini);
    return FirstFit(order, checks, path);
}

// kOk, or the exit status after the reason was reported: a file that is no
// regular file, or fits none of the models the printer may be, is refused
// with nothing sent. Which model it must fit the printer says later.
int CheckFile(const std::string& path, const std::string& model, CheckedFile& file)
{
    file.path = path;
    if (ReadIni(path, file.ini) != kOk)
        return kBadInput;
    const std::vector<const ModelDescription*> candidates = Candidates(model);
    for (const ModelDescription* description : candidates)
        file.checks[description] = CheckConfigFile(*description, file.ini);
    return FirstFit(candidates, file.checks, path) != nullptr ? kOk : kBadInput;
}

struct WriteJob {
    const LinkOptions* link;
    std::string model;
    const CheckedFile* file;
    bool verify = false;
    bool named = false; // several printers: lines carry the port
};

struct WriteResult {
    int status = kOk;
    std::string reason;
};

WriteResult WriteOne(const WriteJob& job)
{
    const std::string name = LinkName(*job.link);
    PortPrompt prompt(job.named ? name : std::string());
    WriteResult result;
    CliLink link(*job.link);
    if ((result.status = link.open()) != kOk) {
        result.reason = Tr(kMsgPortNotOpen);
        return result;
    }
    link.run([&](PortIO& io) {
        std::string why;
        const ModelDescription* description = ChooseModel(job.model, io, why);
        if (description == nullptr) {
            prompt.message(why, {}, Icon::Error);
            result.status = kFailed;
            result.reason = prompt.last;
            return result.status;
        }
        const FileCheck& check = job.file->checks.at(description);
        EepromState state = InitialEepromState(*description);
        ParamValues values = InitialValues(*description, state);
        if (!check.anyKey) {
            result.status = kBadInput;
            result.reason = Arg(Tr(kNotForPrinterText), {description->name, job.file->path});
        } else if (!check.unfit.empty()) {
            result.status = kBadInput;
            result.reason = Arg(Tr(kUnfitForPrinterText), {description->name, check.unfit});
        } else if (!LoadConfigFile(*description, values, state, job.file->ini, prompt)) {
            result.status = kBadInput;
            result.reason = prompt.last;
        }
        if (result.status != kOk)
            return result.status;
        ConfigContext c{io, prompt, io.clock(), ProgressTo(name), WrittenRows(check)};
        if (!UpdatePrinter(*description, c, values, job.verify)) {
            result.status = kFailed;
            result.reason = prompt.last;
        }
        return result.status;
    });
    return result;
}

// The frames an update of the file would send, in the terminal's notation,
// one per line; nothing goes to any printer.
int DryRun(const CheckedFile& file, const std::string& modelName)
{
    const ModelDescription* description = FileModel(modelName, file.path, file.ini);
    if (description == nullptr)
        return kBadInput;
    const FileCheck& check = file.checks.at(description);
    PortPrompt prompt{std::string()};
    EepromState state = InitialEepromState(*description);
    ParamValues values = InitialValues(*description, state);
    if (!LoadConfigFile(*description, values, state, file.ini, prompt))
        return kBadInput;
    std::vector<AddressedWord> words;
    std::string failure;
    if (!TakeUpdateWords(*description, values, words, failure, WrittenRows(check))) {
        Report(file.path + ": " + failure);
        return kBadInput;
    }
    std::string out;
    for (const std::string& frame : UpdateFrames(*description, words)) {
        std::string line = BytesToNotation(frame, frame.size());
        // A frame's CR LF would break its line.
        for (std::size_t at; (at = line.find("\r\n")) != std::string::npos;)
            line.replace(at, 2, "<\\x0D><\\x0A>");
        out += line + "\n";
    }
    PrintOut(out);
    return kOk;
}

int Show(const std::string& path, const std::string& modelName)
{
    IniFile ini;
    if (ReadIni(path, ini) != kOk)
        return kBadInput;
    const ModelDescription* description = FileModel(modelName, path, ini);
    if (description == nullptr)
        return kBadInput;
    std::string out;
    for (const ParamView& view : ViewParams(*description, ini))
        out += FormatView(view) + "\n";
    PrintOut(out);
    return kOk;
}

// As diff(1): 0 the same, 1 different, 2 trouble.
int PrintChanges(const ModelDescription& description, const IniFile& before, const IniFile& after)
{
    std::string out;
    for (const ParamChange& change : CompareParams(description, before, after))
        out += FormatChange(change) + "\n";
    PrintOut(out);
    return out.empty() ? kOk : kFailed;
}

int DiffFiles(const std::vector<std::string>& paths, const std::string& modelName)
{
    IniFile before;
    IniFile after;
    if (ReadIni(paths[0], before) != kOk || ReadIni(paths[1], after) != kOk)
        return kBadInput;
    const ModelDescription* first = FileModel(modelName, paths[0], before);
    const ModelDescription* second = first != nullptr ? FileModel(modelName, paths[1], after) : nullptr;
    if (second == nullptr)
        return kBadInput;
    if (first != second) {
        Report(Arg(Tr(kTwoModelsText), {paths[0], first->name, paths[1], second->name}));
        return kBadInput;
    }
    return PrintChanges(*first, before, after);
}

// The printer's model (asked, or as given) and its whole memory; null, with
// the reason shown, when it does not answer or a word fails.
const ModelDescription* ReadWhole(CliLink& link, const std::string& model, const std::string& name,
                                  ParamValues& values)
{
    const ModelDescription* description = nullptr;
    link.run([&](PortIO& io) {
        PortPrompt prompt{std::string()};
        std::string why;
        const ModelDescription* asked = ChooseModel(model, io, why);
        if (asked == nullptr) {
            prompt.message(why, {}, Icon::Error);
            return kFailed;
        }
        EepromState state = InitialEepromState(*asked);
        values = InitialValues(*asked, state);
        ConfigContext c{io, prompt, io.clock(), ProgressTo(name)};
        if (ReadPrinter(*asked, c, values, state))
            description = asked;
        return kOk;
    });
    return description;
}

// The printer's memory, read in full, against the file: what writing the file would change.
int DiffPrinter(const LinkOptions& o, const std::string& path, const std::string& modelName)
{
    // The file is checked before the printer hears of it; the printer's own
    // model decides the comparison.
    CheckedFile file;
    if (CheckFile(path, modelName, file) != kOk)
        return kBadInput;
    CliLink link(o);
    if (link.open() != kOk)
        return kBadInput;
    ParamValues values;
    const ModelDescription* description = ReadWhole(link, modelName, LinkName(o), values);
    if (description == nullptr)
        return kBadInput;
    if (const FileCheck& check = file.checks.at(description); !check.unfit.empty() || !check.anyKey) {
        Report(check.anyKey ? Arg(Tr(kUnfitForPrinterText), {description->name, check.unfit})
                            : Arg(Tr(kNotForPrinterText), {description->name, path}));
        return kBadInput;
    }
    IniFile printer;
    StoreConfig(*description, values, printer);
    return PrintChanges(*description, printer, file.ini);
}

} // namespace

void AddConfigCommands(CLI::App& app, int& status)
{
    CLI::App* config = app.add_subcommand("config", "Read or write a printer's configuration (model A or B)");
    config->require_subcommand(1);

    auto readOpts = std::make_shared<LinkOptions>();
    auto readModel = std::make_shared<std::string>("auto");
    auto readFile = std::make_shared<std::string>();
    CLI::App* read = config->add_subcommand("read", "Read the configuration into a parameter file");
    readOpts->addTo(*read);
    read->add_option("--model", *readModel, "auto (probe the printer), a or b")
        ->check(CLI::IsMember({"auto", "a", "b"}));
    read->add_option("-o,--output", *readFile, "Parameter file (.ini); an existing one is updated")
        ->required();
    read->callback([readOpts, readModel, readFile, &status] {
        // Found out now, not after the read's seconds at the printer.
        readOpts->filesInUse = {*readFile};
        if (const std::string why = CheckOutputFile(*readFile); !why.empty()) {
            Report(std::string(kFileSaveFailText) + "\n" + why);
            status = kBadInput;
            return;
        }
        CliLink link(*readOpts);
        if ((status = link.open()) != kOk)
            return;
        ParamValues values;
        const ModelDescription* description = ReadWhole(link, *readModel, LinkName(*readOpts), values);
        if (description == nullptr) {
            status = kFailed;
            return;
        }
        std::string error;
        if (!SaveConfigFile(*description, values, *readFile, error)) {
            Report(*readFile + ": " + error);
            status = kBadInput;
        }
    });

    auto writeOpts = std::make_shared<LinkOptions>();
    auto ports = std::make_shared<std::vector<std::string>>();
    auto writeModel = std::make_shared<std::string>("auto");
    auto writeFile = std::make_shared<std::string>();
    auto verify = std::make_shared<bool>(false);
    CLI::App* write = config->add_subcommand("write", "Write a parameter file to one or more printers");
    writeOpts->addTo(*write);
    // Several printers can be updated at once, so --port may repeat.
    write->remove_option(write->get_option("--port"));
    CLI::Option* portOpt =
        write->add_option("--port", *ports, "Serial port (repeat for several printers, updated in parallel)");
    // One port per --port, so the file may follow it.
    portOpt->allow_extra_args(false);
    portOpt->excludes(write->get_option("--parallel"))->excludes(write->get_option("--usb"));
    write->add_option("--model", *writeModel, "auto (probe the printer), a or b")
        ->check(CLI::IsMember({"auto", "a", "b"}));
    write->add_option("file", *writeFile, "Parameter file (.ini)")->required();
    write->add_flag("--verify", *verify, "Read every written word back and report differences");
    auto dryRun = std::make_shared<bool>(false);
    write->add_flag("--dry-run", *dryRun, "Check the file and print the frames it would send; send nothing");
    write->callback([writeOpts, ports, writeModel, writeFile, verify, dryRun, &status] {
        CheckedFile file;
        if ((status = CheckFile(*writeFile, *writeModel, file)) != kOk)
            return;
        if (*dryRun) {
            status = DryRun(file, *writeModel);
            return;
        }
        // One log file for all the printers, each line tagged with its port.
        writeOpts->filesInUse = {*writeFile};
        if ((status = writeOpts->openLog()) != kOk)
            return;
        std::vector<std::unique_ptr<LinkOptions>> links;
        if (ports->empty()) {
            links.push_back(std::make_unique<LinkOptions>());
            writeOpts->copyTo(*links.back());
        }
        for (const std::string& p : *ports) {
            links.push_back(std::make_unique<LinkOptions>());
            writeOpts->copyTo(*links.back());
            links.back()->port = p;
            if (ports->size() > 1)
                links.back()->logTag = "[" + p + "] ";
        }
        const bool several = links.size() > 1;
        std::vector<WriteResult> results(links.size());
        {
            std::vector<std::jthread> threads;
            for (std::size_t i = 0; i < links.size(); ++i) {
                WriteJob job{links[i].get(), *writeModel, &file, *verify, several};
                threads.emplace_back([job, &results, i] { results[i] = WriteOne(job); });
            }
        }
        status = kOk;
        for (std::size_t i = 0; i < links.size(); ++i) {
            const std::string name = LinkName(*links[i]);
            if (results[i].status == kOk) {
                PrintOut(Arg(Tr(kWrittenText), {name}) + "\n");
            } else {
                PrintOut(Arg(Tr(kFailedText), {name, results[i].reason}) + "\n");
                if (status == kOk)
                    status = results[i].status;
            }
        }
    });

    auto showModel = std::make_shared<std::string>("auto");
    auto showFile = std::make_shared<std::string>();
    CLI::App* show = config->add_subcommand("show", "Print every parameter of a file: caption, key, value, meaning");
    show->add_option("--model", *showModel, "auto (from the file's keys), a or b")
        ->check(CLI::IsMember({"auto", "a", "b"}));
    show->add_option("file", *showFile, "Parameter file (.ini)")->required();
    show->callback([showModel, showFile, &status] { status = Show(*showFile, *showModel); });

    auto diffOpts = std::make_shared<LinkOptions>();
    auto diffModel = std::make_shared<std::string>("auto");
    auto diffFiles = std::make_shared<std::vector<std::string>>();
    CLI::App* diff = config->add_subcommand(
        "diff", "Print the parameters that differ between two files, or between a printer (--port) and a file; "
                "exit 0 same, 1 different, 2 trouble");
    diffOpts->addTo(*diff);
    diff->add_option("--model", *diffModel, "auto (from the keys, or probe the printer), a or b")
        ->check(CLI::IsMember({"auto", "a", "b"}));
    diff->add_option("files", *diffFiles, "A.ini B.ini, or FILE.ini with a link")->required()->expected(1, 2);
    diff->callback([diffOpts, diffModel, diffFiles, &status] {
        const bool withLink = !diffOpts->port.empty() || !diffOpts->parallel.empty() || !diffOpts->usb.empty();
        if (diffFiles->size() != (withLink ? 1u : 2u)) {
            Report(Tr(withLink ? kGiveOneFileText : kGiveTwoFilesText));
            status = kBadInput;
            return;
        }
        diffOpts->filesInUse = *diffFiles;
        status = withLink ? DiffPrinter(*diffOpts, diffFiles->front(), *diffModel)
                          : DiffFiles(*diffFiles, *diffModel);
    });
}

} // namespace kova::cli
