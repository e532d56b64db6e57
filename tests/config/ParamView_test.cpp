// Parameter files as a person reads them, compared with each other, and the
// frames a dry run lists.
#include <gtest/gtest.h>

#include <algorithm>

#include <map>

#include "config/ConfigRig.h"
#include "config/ParamFile.h"
#include "config/ParamView.h"

namespace kova::test {
namespace {

// A file holding these keys, each in its model's section.
IniFile Fixture(const ModelDescription& model, const std::map<std::string, std::string>& values)
{
    IniFile ini;
    // Only keys that the model's rows name are written, each into its row's section; any other key
    // in values is dropped without notice.
    for (const ParamEntry* entry : FileRows(model))
        if (const auto it = values.find(std::string(entry->key)); it != values.end())
            ini.write(entry->section, entry->key, it->second);
    return ini;
}

// Maps each key to its formatted line; operator[] in the caller yields an empty string for a key
// not listed, so a missing view fails its case instead of crashing.
std::map<std::string, std::string> Lines(const ModelDescription& model, const IniFile& ini)
{
    std::map<std::string, std::string> lines;
    for (const ParamView& view : ViewParams(model, ini))
        lines[view.key] = FormatView(view);
    return lines;
}

// Each case formats one key through the same path as Lines, so the label, raw value and reading
// must all match; the same key BundSet is read per model, so A and B give different readings.
TEST(ParamView, EachParameterWithWhatItsValueMeans)
{
    // The expected readings treat LabelLen as hexadecimal, 0x0400 = 1024, while PrintTicketNumber,
    // 4294967295, is shown unchanged.
    const IniFile a = Fixture(ModelA(), {{"LabelLen", "0400"},
                                         {"SystemSet1", "0070"},
                                         {"BundSet", "C"},
                                         {"USBInfo", "0200"},
                                         {"MEDIA_SENSITIVE_SET", "0080"},
                                         {"PrintTicketNumber", "4294967295"},
                                         {"UsbMode", "0001"}});
    const IniFile b = Fixture(ModelB(), {{"SystemSet5", "0089"}, {"BundSet", "9"}});
    // Case holds references, so a and b must outlive the loop; they do, being locals of this test.
    struct Case {
        const ModelDescription& model;
        const IniFile& ini;
        std::string key, line;
    };
    const Case cases[] = {
        {ModelA(), a, "LabelLen", "标签长度 | LabelLen = 0400 | 1024"},
        {ModelA(), a, "SystemSet1",
         "系统设置1 | SystemSet1 = 0070 | 打印方式: 热敏, 纸张类型: 连续纸, 出纸方式: 回卷, 双缓冲区打印: 是, "
         "标记使用模式: 标记"},
        {ModelA(), a, "BundSet", "每秒位数 | BundSet = C | 56000"},
        {ModelA(), a, "PrintTicketNumber", "张数记录(张) | PrintTicketNumber = 4294967295 | 4294967295"},
        {ModelA(), a, "UsbMode", "USB通讯模式 | UsbMode = 0001 | 类模式"},
        {ModelA(), a, "UserId", "客户身份验证ID | UserId = — | 文件中没有"},
        {ModelB(), b, "SystemSet5", "系统设置5 | SystemSet5 = 0089 | 校验时打印图形: 否, 字体平滑放大: 关闭, 蜂鸣器: 开启"},
        {ModelB(), b, "BundSet", "每秒位数 | BundSet = 9 | 38400"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lines(c.model, c.ini)[c.key], c.line);
    // UserId is never written to a, yet it still gets a view marked as absent, so the count equals
    // every file row.
    EXPECT_EQ(ViewParams(ModelA(), a).size(), FileRows(ModelA()).size()) << "missing keys are listed too";
}

TEST(ParamView, TheModelIsKnownByItsKeys)
{
    // Both files are filled through StoreConfig, so each holds every key its model writes.
    IniFile savedByB;
    StoreConfig(ModelB(), FilledValues(ModelB()), savedByB);
    IniFile savedByA;
    StoreConfig(ModelA(), FilledValues(ModelA()), savedByA);
    IniFile unrelated;
    unrelated.setText("[Window]\nWidth=0400\n");
    EXPECT_EQ(RecogniseModel(savedByA), &ModelA());
    // B's file carries almost every key A uses, so recognition must pick B here rather than the
    // first model that matches.
    EXPECT_EQ(RecogniseModel(savedByB), &ModelB()) << "B's keys are nearly all A's too";
    // A single key of A's is enough to name the model.
    EXPECT_EQ(RecogniseModel(Fixture(ModelA(), {{"UserId", "0001"}})), &ModelA());
    // Keys that no model knows, and an empty file, give no model.
    EXPECT_EQ(RecogniseModel(unrelated), nullptr);
    EXPECT_EQ(RecogniseModel(IniFile()), nullptr);
}

// What writing `after` would change: a key it leaves out is not written, so no difference.
TEST(ParamView, OnlyValuesThePrinterWouldTakeDifferentlyDiffer)
{
    const IniFile before = Fixture(ModelA(), {{"LabelLen", "0400"},
                                              {"TphWidth", "0340"},
                                              {"SystemSet1", "0070"},
                                              {"BundSet", "7"},
                                              {"UserId", "0001"},
                                              {"PrintTicketNumber", "10"}});
    // LabelLen, BundSet and PrintTicketNumber differ only in leading zeros, and UserId is left
    // out, so only TphWidth (0x0340 = 832 to 0x0360 = 864) and the print-mode field of SystemSet1
    // remain.
    const IniFile after = Fixture(ModelA(), {{"LabelLen", "400"},
                                             {"TphWidth", "0360"},
                                             {"SystemSet1", "70F0"},
                                             {"BundSet", "0007"},
                                             {"PrintTicketNumber", "010"}});
    std::vector<std::string> lines;
    for (const ParamChange& change : CompareParams(ModelA(), before, after))
        lines.push_back(FormatChange(change));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "打印头宽度 | TphWidth: 0340 → 0360 (832 → 864)",
                         "系统设置1 | SystemSet1: 0070 → 70F0 (打印方式: 热敏 → 热转印)",
                     }));
    // A file compared with itself yields no change.
    EXPECT_TRUE(CompareParams(ModelA(), after, after).empty());
    // A key only `after` holds is written: a difference from nothing.
    lines.clear();
    // With the arguments swapped, UserId exists only in the second file and is reported against an
    // absent value.
    for (const ParamChange& change : CompareParams(ModelA(), after, before))
        lines.push_back(FormatChange(change));
    // Other keys differ in this direction too, so only the presence of the UserId line is checked.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "客户身份验证ID | UserId: — → 0001 (文件中没有 → 1)"), lines.end());
}

TEST(ParamView, ADryRunListsTheFramesAnUpdateSends)
{
    for (const ModelDescription* description : {&ModelA(), &ModelB()}) {
        SCOPED_TRACE(description->name);
        // A fresh rig per model keeps one model's frames off the other's wire.
        FakeRig rig;
        const ParamValues values = FilledValues(*description);
        std::vector<AddressedWord> words;
        std::string failure;
        // The words are built first so that a failure is reported with its reason before anything
        // is sent.
        ASSERT_TRUE(TakeUpdateWords(*description, values, words, failure)) << failure;
        // The version reply is queued before the update, which asks for it first.
        rig.answerVersion();
        ASSERT_TRUE(UpdatePrinter(*description, rig.context, values));
        std::string frames = kVersionQuery; // asked first, as evidence that a printer listens
        for (const std::string& frame : UpdateFrames(*description, words))
            frames += frame;
        // The dry-run frames, prefixed with the version query, must equal byte for byte what the
        // update put on the wire.
        EXPECT_EQ(frames, rig.line.wire);
    }
}

} // namespace
} // namespace kova::test
