/*
 * Model B's configuration as data: its flag option lists, baud items, parameter table and
 * file-only extras, bound into the ModelDescription that ModelB returns. Rows shared with model A
 * come from SharedRows, each paired by FiledAt with a number; rows that differ are spelled out
 * with designated initializers. The table's order is the order a read fetches words, while
 * fileOrder places each row in a saved file, so the two orders differ.
 */
#include "config/ConfigTexts.h"
#include "config/ModelDescription.h"
#include "config/SharedRows.h"
#include "platform/Language.h"

// Entries name only the fields that differ from the defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace kova {

namespace {

// The options shown for word 0x1F: the row holding them is what ShownFlagWord gets when
// JudgeFileValue checks a file's word, so bits none of these options can show are refused.
constexpr FlagField kFlags1F[] = {
    kTagSensor, kExistSensorType, kRibbonSensorType, kHeadSensorType, kExistSensor, kInstallLcd,
};

// Bit 2 is the cutter back-off here, though the control keeps model A's name.
constexpr FlagField kFlags30[] = {
    kMotorDrive,
    kAlign,
    kErrorPrint,
    kDynamicCheck,
    Radio("RgLCDRefurbish", 3, QT_TRANSLATE_NOOP("config", "切刀回退标志"), 2,
          QT_TRANSLATE_NOOP("config", "不回退"), QT_TRANSLATE_NOOP("config", "回退"), 0),
    kCutType,
};

// Bit 3 is the smooth font enlargement here, under model A's control name.
constexpr FlagField kFlags31[] = {
    kCheckPrintMap,
    Radio("RgRibbonFind", 12, QT_TRANSLATE_NOOP("config", "字体平滑放大"), 3, QT_TRANSLATE_NOOP("config", "开启"),
          QT_TRANSLATE_NOOP("config", "关闭"), 0),
    kBuzzer,
};

// The options for word 0x32, whose row loads "0000" when the file lacks its key.
constexpr FlagField kFlags32[] = {
    kOptionSet, kSensorSet,
};

// A single option describes word 0x33, whose row loads "0060" when the file lacks its key.
constexpr FlagField kFlags33[] = {
    kStrobeMode,
};

// Seven rates from 2400 to 115200, with no 56000 entry, matching the model's usbIdAddress of -1.
// In LoadBaud's numbering '0' and '7' both pick item 2, the third entry here, "9600", which agrees
// with a file's "0" being read as "0007".
constexpr std::string_view kBaudItems[] = {"2400", "4800", "9600", "19200", "38400", "57600", "115200"};

// Listed in the order a full read fetches words, so readCount counts each row once and the two
// counters, 0x0A/0x0B and 0x0C/0x0D, twice. Saved files follow fileOrder instead: the counters sit
// near the top here but are filed 33 and 34. A maxLength of 10 on the counters holds 4294967295,
// the largest count CheckValue lets through.
constexpr ParamEntry kMapB[] = {
    FiledAt(kRowLabelLen, 1),
    FiledAt(kRowFlagSeek, 2),
    {.address = 0x03,
     .control = "TphWidth",
     .tab = 12,
     .caption = QT_TRANSLATE_NOOP("config", "打印头宽度:"),
     .hint = QT_TRANSLATE_NOOP("config", "地址:0x03"),
     .section = "Tph Width",
     .key = "TphWidth",
     .fileDefault = "0340",
     .fileOrder = 3},
    FiledAt(kRowPrintBufferLen, 4),
    FiledAt(kRowTPH_Sensor_T, 5),
    FiledAt(kRowTPH_Sensor_F, 6),
    FiledAt(kRowTphToTear, 7),
    FiledAt(kRowTphToPeel, 8),
    FiledAt(kRowTphToCutter, 9),
    {.address = 0x0A,
     .highAddress = 0x0B,
     .kind = ParamKind::Counter,
     .control = "PrintTicketNumber",
     .tab = 12,
     .caption = QT_TRANSLATE_NOOP("config", "张数记录(张):"),
     .hint = QT_TRANSLATE_NOOP("config", "地址:0x0A,0x0B"),
     .filter = KeyFilter::Decimal,
     .maxLength = 10,
     .initiallyEnabled = false,
     .counterShow = CounterShow::Plain,
     .section = "Print Ticket Number",
     .key = "PrintTicketNumber",
     .fileDefault = "0000",
     .fileOrder = 33},
    {.address = 0x0C,
     .highAddress = 0x0D,
     .kind = ParamKind::Counter,
     .control = "PrintDistanceRecord",
     .tab = 12,
     .caption = QT_TRANSLATE_NOOP("config", "距离记录(米):"),
     .hint = QT_TRANSLATE_NOOP("config", "地址:0x0C,0x0D"),
     .filter = KeyFilter::Decimal,
     .maxLength = 10,
     .initiallyEnabled = false,
     .written = false,
     .counterShow = CounterShow::Distance,
     .section = "Print Distance Record",
     .key = "PrintDistanceRecord",
     .fileDefault = "0000",
     .fileOrder = 34},
    FiledAt(kRowTphResolution, 10),
    FiledAt(kRowPrintSpeed, 12),
    FiledAt(kRowFeedSpeed, 13),
    FiledAt(kRowBackFeedSpeed, 14),
    FiledAt(kRowHeatTime, 11),
    FiledAt(kRowFlagAD, 15),
    FiledAt(kRowPaperOutAD, 16),
    FiledAt(kRowExitAD, 17),
    FiledAt(kRowRibbonAD, 18),
    FiledAt(kRowTearOffAdjust, 19),
    FiledAt(kRowPeelOffAdjust, 22),
    FiledAt(kRowCutterOffAdjust, 23),
    FiledAt(kRowPrintYAdjust, 24),
    FiledAt(kRowPrintXAdjust, 25),
    FiledAt(kRowSystemSet1, 35),
    FiledAt(kRowSystemSet2, 36),
    {.address = 0x1F,
     .kind = ParamKind::Flags,
     .tab = 3,
     .caption = QT_TRANSLATE_NOOP("config", "系统设置3"),
     .hint = QT_TRANSLATE_NOOP("config", "地址:0x1F"),
     .filter = KeyFilter::None,
     .maxLength = 0,
     .keepMask = 0xFF03,
     .fields = kFlags1F,
     .section = "System Set 3",
     .key = "SystemSet3",
     .fileDefault = "0018",
     .fileOrder = 37},
    {.address = 0x20,
     .kind = ParamKind::Flags,
     .tab = 11,
     .caption = QT_TRANSLATE_NOOP("config", "通讯设置"),
     .hint = QT_TRANSLATE_NOOP("config", "地址:0x20"),
     .filter = KeyFilter::None,
     .maxLength = 0,
     .keepMask = 0xFF0F,
     .fields = kFlags20,
     .section = "Comm Set",
     .key = "CommSet",
     .fileDefault = "0000",
     .fileOrder = 42},
    FiledAt(kRowRgBaudeRate, 43),
    FiledAt(kRowSystemBufferSize, 32),
    FiledAt(kRowMotorSpeedUpBeging, 26),
    FiledAt(kRowMotorSpeedUpEnd, 27),
    FiledAt(kRowMotorSpeedUpStep, 28),
    FiledAt(kRowTphStorbeTimeMin, 29),
    {.address = 0x27,
     .control = "TphStorbeTimeMax",
     .tab = 12,
     .caption = QT_TRANSLATE_NOOP("config", "最大选通:"),
     .hint = QT_TRANSLATE_NOOP("config", "地址:0x27"),
     .section = "TphStorbe Time Max",
     .key = "TphStorbeTimeMax",
     .fileDefault = "01F4",
     .fileOrder = 30},
    FiledAt(kRowValidSpeed, 31),
    {.address = 0x30,
     .kind = ParamKind::Flags,
     .tab = 12,
     .caption = QT_TRANSLATE_NOOP("config", "系统设置4"),
     .hint = QT_TRANSLATE_NOOP("config", "地址:0x30"),
     .filter = KeyFilter::None,
     .maxLength = 0,
     .keepMask = 0xFF22,
     .fields = kFlags30,
     .section = "System Set 4",
     .key = "SystemSet4",
     .fileDefault = "0008",
     .fileOrder = 38},
    {.address = 0x31,
     .kind = ParamKind::Flags,
     .tab = 3,
     .caption = QT_TRANSLATE_NOOP("config", "系统设置5"),
     .hint = QT_TRANSLATE_NOOP("config", "地址:0x31"),
     .filter = KeyFilter::None,
     .maxLength = 0,
     .keepMask = 0xFFE5,
     .fields = kFlags31,
     .section = "System Set 5",
     .key = "SystemSet5",
     .fileDefault = "0089",
     .fileOrder = 39},
    {.address = 0x32,
     .kind = ParamKind::Flags,
     .tab = 12,
     .caption = QT_TRANSLATE_NOOP("config", "打印机配置"),
     .hint = QT_TRANSLATE_NOOP("config", "地址:0x32"),
     .filter = KeyFilter::None,
     .maxLength = 0,
     .keepMask = 0xFF0F,
     .fields = kFlags32,
     .section = "Printer Config",
     .key = "PrinterConfig",
     .fileDefault = "0000",
     .fileOrder = 40},
    {.address = 0x33,
     .kind = ParamKind::Flags,
     .tab = 12,
     .caption = QT_TRANSLATE_NOOP("config", "特殊功能"),
     .hint = QT_TRANSLATE_NOOP("config", "地址:0x33"),
     .filter = KeyFilter::None,
     .maxLength = 0,
     .keepMask = 0xFFBF,
     .fields = kFlags33,
     .section = "Special Fun",
     .key = "SpecialFun",
     .fileDefault = "0060",
     .fileOrder = 41},
};

// Edit boxes only the parameter file uses, always saved and never loaded, and
// one that nothing exchanges.
constexpr ParamEntry kExtrasB[] = {
    {.control = "Flag1",
     .tab = 11,
     .caption = "Flag1",
     .filter = KeyFilter::None,
     .hidden = true,
     .written = false,
     .section = "FLAG1",
     .key = "FLAG1",
     .fileOrder = 20},
    {.control = "FLAG2",
     .tab = 11,
     .caption = "FLAG2",
     .filter = KeyFilter::None,
     .hidden = true,
     .written = false,
     .section = "FLAG2",
     .key = "FLAG2",
     .fileOrder = 21},
    {.control = "TphToScan", .tab = 12, .caption = "TPH<-->SCAN:", .hidden = true, .written = false},
};

// With extendedSwitchAddress -1, LoadExtendedGroup returns at once; with usbIdAddress -1,
// has56000Item is false, so LoadBaud reads 'A' as item 5 and 'B' as item 6 and no USB information
// is read. An empty loadOrder makes LoadOrder take the table's filed, non-extended rows in table
// order. FLAG1 and FLAG2 carry fileOrder 20 and 21 and so enter SaveOrder, where StoreConfig
// writes them empty.
constexpr ModelDescription kModelB{
    .name = "B",
    .versionPrefix = "Kova",
    .table = kMapB,
    .extras = kExtrasB,
    .updateOrder = {},
    .framing = {.finishFrame = false, .checkOnAfter = false, .settleMs = 0},
    .updateDoneText = kUpdateDoneTextB,
    .baudItems = kBaudItems,
    .usbIdAddress = -1,
    .resolutionAddress = 0x0E,
    .loadOrder = {},
    .extendedSwitchAddress = -1,
    .saveFilter = kIniFilterB,
};

} // namespace

// Returns the one constexpr description, so the reference stays valid for the whole program.
const ModelDescription& ModelB()
{
    return kModelB;
}

} // namespace kova
