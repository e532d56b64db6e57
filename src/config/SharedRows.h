/*
 * Constant tables only, no code: flag-word layouts as FlagField arrays and single fields, and
 * parameter rows as ParamEntry values, which each model's table lists beside its own rows. A flag
 * word is one 16-bit parameter split into fields. Each field names its dialog control, its bit
 * position and width, and its item captions. It also gives the raw value written for each item
 * (codes) and the item shown for each raw value (shownItem). Each row ties a printer address to a
 * dialog control, a caption, and a parameter file's section, key, default text and position.
 * Everything is inline constexpr, so every file that includes this header shares one definition,
 * built at compile time.
 */
#pragma once
// The rows and flag fields both printer models share, each written once; a
// model's table lists them beside its own rows.
#include "config/ParamTable.h"
#include "platform/Language.h"

// Rows name only the fields that differ from the defaults.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace kova {

// The flag words both models lay out alike.
inline constexpr FlagField kFlags1D[] = {
    Radio("RgPrnMode", 3, QT_TRANSLATE_NOOP("config", "打印方式"), 7, QT_TRANSLATE_NOOP("config", "热敏  "),
          QT_TRANSLATE_NOOP("config", "热转印"), 1),
    Radio("RgPaperType", 3, QT_TRANSLATE_NOOP("config", "纸张类型"), 6, QT_TRANSLATE_NOOP("config", "标记纸 "),
          QT_TRANSLATE_NOOP("config", "连续纸"), 1),
    {.control = "RgOutPaperMode",
     .tab = 3,
     .caption = QT_TRANSLATE_NOOP("config", "出纸方式"),
     .kind = FieldKind::Radio,
     .lowBit = 4,
     .bits = 2,
     .items = {QT_TRANSLATE_NOOP("config", "切刀 "), QT_TRANSLATE_NOOP("config", "剥离 "),
               QT_TRANSLATE_NOOP("config", "撕离 "), QT_TRANSLATE_NOOP("config", "回卷")},
     .codes = {0, 1, 2, 3},
     .shownItem = {0, 1, 2, 3},
     .initial = 0},
    Check("CbDoubleBufPrint", 11, QT_TRANSLATE_NOOP("config", "双缓冲区打印"), 3, false, true),
    Radio("RgTagMode", 3, QT_TRANSLATE_NOOP("config", "标记使用模式"), 1, QT_TRANSLATE_NOOP("config", "标记  "),
          QT_TRANSLATE_NOOP("config", "标记/距离 "), 1),
};

// The six checks at bits 7 down to 2 and the unit field at bits 1–0 fill the whole low byte, which
// is why kRowSystemSet2's keepMask is 0xFF00. In the unit field, codes {0, 2, 1} are the raw
// values for millimetres, dots and inches in item order. shownItem is indexed by the raw value: 0
// shows item 0, 1 shows item 2 (inches), 2 shows item 1 (dots), and 3 also shows item 1.
inline constexpr FlagField kFlags1E[] = {
    Check("CbSerilCheck", 11, QT_TRANSLATE_NOOP("config", "串行通讯检查"), 7, true),
    Check("CbInstructionCheck", 11, QT_TRANSLATE_NOOP("config", "指令语法检查"), 6, false),
    Check("CbOpenEnterPaper", 3, QT_TRANSLATE_NOOP("config", "开机自动上纸"), 5, false),
    Check("CbLockPanel", 11, QT_TRANSLATE_NOOP("config", "锁定面板按键"), 4, false),
    Check("CbAutoReturn", 11, QT_TRANSLATE_NOOP("config", "自动返回信息"), 3, false),
    Check("CbRealTimeAllow", 3, QT_TRANSLATE_NOOP("config", "实时指令允许"), 2, true, true),
    // Dots are 10 and inches 01; 11 shows as dots.
    {.control = "RgSystemUnit",
     .tab = 3,
     .caption = QT_TRANSLATE_NOOP("config", "系统单位"),
     .kind = FieldKind::Radio,
     .lowBit = 0,
     .bits = 2,
     .items = {QT_TRANSLATE_NOOP("config", "毫米"),
               //: A unit of length: the print head's dots.
               QT_TRANSLATE_NOOP("config", "点"), QT_TRANSLATE_NOOP("config", "英寸")},
     .codes = {0, 2, 1},
     .shownItem = {0, 2, 1, 1},
     .initial = 0},
};

// Fields sit at bit 7, bit 6, bits 5–4 and bit 3; bits 2–0 belong to no field here. In the parity
// field the items run odd, even, none, with codes 2, 3, 0. shownItem maps raw 0 and 1 to item 2
// (none), raw 2 to odd and raw 3 to even. So a stored 01 reads back as none, and choosing none
// writes 00.
inline constexpr FlagField kFlags20[] = {
    Radio("RgHandShake", 11, QT_TRANSLATE_NOOP("config", "握手方式"), 7, QT_TRANSLATE_NOOP("config", "硬握手"),
          QT_TRANSLATE_NOOP("config", "软握手"), 0),
    Radio("RgDataBit", 11, QT_TRANSLATE_NOOP("config", "数据位"), 6, QT_TRANSLATE_NOOP("config", "8位"),
          QT_TRANSLATE_NOOP("config", "7位"), 0),
    // None is 00, and 01 shows as none too.
    {.control = "RgParity",
     .tab = 11,
     .caption = QT_TRANSLATE_NOOP("config", "校验位"),
     .kind = FieldKind::Radio,
     .lowBit = 4,
     .bits = 2,
     .items = {QT_TRANSLATE_NOOP("config", "奇校验"), QT_TRANSLATE_NOOP("config", "偶校验"),
               QT_TRANSLATE_NOOP("config", "无校验")},
     .codes = {2, 3, 0},
     .shownItem = {2, 2, 0, 1},
     .initial = 2},
    // The printer's stop bits cannot be changed from here: bit 3 is carried over.
    {.control = "RgStopBit",
     .tab = 11,
     .caption = QT_TRANSLATE_NOOP("config", "停止位"),
     .kind = FieldKind::Radio,
     .lowBit = 3,
     .bits = 1,
     .items = {QT_TRANSLATE_NOOP("config", "1位"), QT_TRANSLATE_NOOP("config", "2位")},
     .codes = {0, 1},
     .shownItem = {0, 1},
     .initial = 0,
     .stored = false},
};

// Flag fields both models lay out alike inside words they otherwise differ in.
inline constexpr FlagField kTagSensor =
    Radio("RgTagSensor", 3, QT_TRANSLATE_NOOP("config", "标志传感器类型"), 7, QT_TRANSLATE_NOOP("config", "反射"),
          QT_TRANSLATE_NOOP("config", "透射"), 0);
// kExistSensorType, kAlign and kStrobeMode all sit at bit 6, and kOptionSet covers bits 7–6. No
// two of them can go into one flag word without overlapping, so a model's table must place each in
// a word where that position is free.
inline constexpr FlagField kExistSensorType =
    Radio("RgExistSensorType", 12, QT_TRANSLATE_NOOP("config", "存在传感器类型"), 6,
          QT_TRANSLATE_NOOP("config", "反射"), QT_TRANSLATE_NOOP("config", "透射"), 1);
// One bit at position 5; with two items, a clear bit shows the first caption and a set bit the
// second.
inline constexpr FlagField kRibbonSensorType =
    Radio("RgRibbonSensortype", 12, QT_TRANSLATE_NOOP("config", "色带传感器类型"), 5,
          QT_TRANSLATE_NOOP("config", "反射"), QT_TRANSLATE_NOOP("config", "透射"), 1);
inline constexpr FlagField kHeadSensorType =
    Radio("RgHeadSensorType", 12, QT_TRANSLATE_NOOP("config", "头位置传感器类型"), 4,
          QT_TRANSLATE_NOOP("config", "反射"), QT_TRANSLATE_NOOP("config", "透射"), 1);
// Same pattern at bit 3. kDynamicCheck also uses bit 3, so the two cannot share a word.
inline constexpr FlagField kExistSensor =
    Radio("RgExistSensor", 3, QT_TRANSLATE_NOOP("config", "是否安装存在传感器"), 3,
          QT_TRANSLATE_NOOP("config", "安装"), QT_TRANSLATE_NOOP("config", "未安装"), 1);
inline constexpr FlagField kInstallLcd =
    Radio("RginstallLCD", 12, QT_TRANSLATE_NOOP("config", "是否安装液晶"), 2, QT_TRANSLATE_NOOP("config", "安装"),
          QT_TRANSLATE_NOOP("config", "不安装"), 1);
// Bit 7, the same position as kTagSensor; the two belong in different words.
inline constexpr FlagField kMotorDrive =
    Radio("RgElecMachineDevice", 12, QT_TRANSLATE_NOOP("config", "电机驱动方式"), 7,
          QT_TRANSLATE_NOOP("config", "双四拍"), QT_TRANSLATE_NOOP("config", "四相八拍"), 0);
inline constexpr FlagField kAlign =
    Radio("RgAlign", 12, QT_TRANSLATE_NOOP("config", "对齐方式"), 6, QT_TRANSLATE_NOOP("config", "中间对齐"),
          QT_TRANSLATE_NOOP("config", "左对齐"), 0);
// kErrorPrint and kCheckPrintMap both use bit 4, so each goes into a different word of a model's
// table.
inline constexpr FlagField kErrorPrint =
    Check("CbErrorPrint", 3, QT_TRANSLATE_NOOP("config", "出错后重打印"), 4, false);
inline constexpr FlagField kDynamicCheck =
    Check("CbDynicCheck", 11, QT_TRANSLATE_NOOP("config", "动态校验标记"), 3, true, true);
// Bit 0 is the lowest bit; kBuzzer below takes bit 1.
inline constexpr FlagField kCutType =
    Radio("RgCutType", 12, QT_TRANSLATE_NOOP("config", "切刀类型"), 0, QT_TRANSLATE_NOOP("config", "类型1"),
          QT_TRANSLATE_NOOP("config", "类型2"), 1);
inline constexpr FlagField kCheckPrintMap =
    Check("CbCheckPrintMap", 3, QT_TRANSLATE_NOOP("config", "校验时打印图形"), 4, false);
inline constexpr FlagField kBuzzer =
    Radio("RgBuzzer", 3, QT_TRANSLATE_NOOP("config", "蜂鸣器"), 1, QT_TRANSLATE_NOOP("config", "开启"),
          QT_TRANSLATE_NOOP("config", "关闭"), 0);
// Three items over two bits. Raw value 3 has no item of its own, and shownItem shows it as item 0.
inline constexpr FlagField kOptionSet = {.control = "RgOptionSet",
                                         .tab = 12,
                                         .caption = QT_TRANSLATE_NOOP("config", "操作设置"),
                                         .kind = FieldKind::Radio,
                                         .lowBit = 6,
                                         .bits = 2,
                                         .items = {QT_TRANSLATE_NOOP("config", "一键一灯"),
                                                   QT_TRANSLATE_NOOP("config", "二键二灯"),
                                                   QT_TRANSLATE_NOOP("config", "三键三灯")},
                                         .codes = {0, 1, 2},
                                         .shownItem = {0, 1, 2, 0},
                                         .initial = 0};
// Laid out like kOptionSet but at bits 5–4: codes equal item indexes, and raw 3 again shows as
// item 0.
inline constexpr FlagField kSensorSet = {.control = "RgSensorSet",
                                         .tab = 12,
                                         .caption = QT_TRANSLATE_NOOP("config", "传感器设置"),
                                         .kind = FieldKind::Radio,
                                         .lowBit = 4,
                                         .bits = 2,
                                         .items = {QT_TRANSLATE_NOOP("config", "同时安装"),
                                                   QT_TRANSLATE_NOOP("config", "单反射安装"),
                                                   QT_TRANSLATE_NOOP("config", "单透射安装")},
                                         .codes = {0, 1, 2},
                                         .shownItem = {0, 1, 2, 0},
                                         .initial = 1};
// Bit 6, the same position as kAlign and kExistSensorType.
inline constexpr FlagField kStrobeMode =
    Radio("RgCSMode", 12, QT_TRANSLATE_NOOP("config", "选通方式"), 6, QT_TRANSLATE_NOOP("config", "双选通"),
          QT_TRANSLATE_NOOP("config", "单选通"), 0);

// Rows as model A files them; model B files them elsewhere (FiledAt).
inline constexpr ParamEntry kRowLabelLen{
    .address = 0x00,
    .kind = ParamKind::Word,
    .control = "LabelLen",
    .tab = 11,
    .caption = QT_TRANSLATE_NOOP("config", "标签长度:"),
    .hint = QT_TRANSLATE_NOOP("config", "地址:0x00"),
    .section = "Label Len",
    .key = "LabelLen",
    .fileDefault = "400",
    .fileOrder = 1,
};

// fileDefault is the text a parameter file holds, and word values are hex text ("00E4", "012C").
// Lengths vary: kRowLabelLen's "400" against "0960" here. ParamView.h's comparison counts "0400"
// and "400" as one word.
inline constexpr ParamEntry kRowFlagSeek{
    .address = 0x02,
    .kind = ParamKind::Word,
    .control = "FlagSeek",
    .tab = 3,
    .caption = QT_TRANSLATE_NOOP("config", "寻找标记距离:"),
    .hint = QT_TRANSLATE_NOOP("config", "地址:0x02"),
    .section = "Flag SeekL Distance",
    .key = "FlagSeek",
    .fileDefault = "0960",
    .fileOrder = 2,
};

// fileOrder numbers need not be consecutive: FlagSeek is 2nd and this row 4th. A row's place in a
// file comes from fileOrder, not from its address.
inline constexpr ParamEntry kRowPrintBufferLen{
    .address = 0x04,
    .kind = ParamKind::Word,
    .control = "PrintBufferLen",
    .tab = 3,
    .caption = QT_TRANSLATE_NOOP("config", "打印缓冲宽度:"),
    .hint = QT_TRANSLATE_NOOP("config", "地址:0x04"),
    .section = "Print Buffer Len",
    .key = "PrintBufferLen",
    .fileDefault = "0050",
    .fileOrder = 4,
};

// The four TPH captions are plain literals rather than QT_TRANSLATE_NOOP entries, so translation
// tools do not collect them and they show as written in every language.
inline constexpr ParamEntry kRowTPH_Sensor_T{
    .address = 0x05,
    .kind = ParamKind::Word,
    .control = "TPH_Sensor_T",
    .tab = 12,
    .caption = "TPH<--->S(T):",
    .hint = QT_TRANSLATE_NOOP("config", "地址:0x05"),
    .section = "TPH To Sensor(T) Distance",
    .key = "TPH_Sensor_T",
    .fileDefault = "00E4",
    .fileOrder = 5,
};

inline constexpr ParamEntry kRowTPH_Sensor_F{
    .address = 0x06,
    .kind = ParamKind::Word,
    .control = "TPH_Sensor_F",
    .tab = 12,
    .caption = "TPH<--->S(F):",
    .hint = QT_TRANSLATE_NOOP("config", "地址:0x06"),
    .section = "TPH To Sensor(F) Distance",
    .key = "TPH_Sensor_F",
    .fileDefault = "0000",
    .fileOrder = 6,
};

inline constexpr ParamEntry kRowTphToTear{
    .address = 0x07,
    .kind = ParamKind::Word,
    .control = "TphToTear",
    .tab = 12,
    .caption = "TPH<--->Teer:",
    .hint = QT_TRANSLATE_NOOP("config", "地址:0x07"),
    .section = "Tph To Tear",
    .key = "TphToTear",
    .fileDefault = "00CC",
    .fileOrder = 7,
};

inline constexpr ParamEntry kRowTphToPeel{
    .address = 0x08,
    .kind = ParamKind::Word,
    .control = "TphToPeel",
    .tab = 12,
    .caption = "TPH<--->Peer:",
    .hint = QT_TRANSLATE_NOOP("config", "地址:0x08"),
    .section = "Tph To Peel",
    .key = "TphToPeel",
    .fileDefault = "00CC",
    .fileOrder = 8,
};

inline constexpr ParamEntry kRowTphToCutter{
    .address = 0x09,
    .kind = ParamKind::Word,
    .control = "TphToCutter",
    .tab = 12,
    .caption = "TPH<--->Cut:",
    .hint = QT_TRANSLATE_NOOP("config", "地址:0x09"),
    .section = "Tph To Cutter",
    .key = "TphToCutter",
    .fileDefault = "00CC",
    .fileOrder = 9,
};

// A two-digit default, like LabelLen's "400"; in hex text, "50" is the same word as "0050".
inline constexpr ParamEntry kRowTphResolution{
    .address = 0x0E,
    .kind = ParamKind::Word,
    .control = "TphResolution",
    .tab = 12,
    .caption = QT_TRANSLATE_NOOP("config", "打印头分辨率:"),
    .hint = QT_TRANSLATE_NOOP("config", "地址:0x0E"),
    .section = "Tph Resolution",
    .key = "TphResolution",
    .fileDefault = "50",
    .fileOrder = 11,
};

// fileOrder does not follow address. HeatTime at 0x12 is 12th in a file and PrintSpeed at 0x0F
// 13th, so a file lists HeatTime before PrintSpeed.
inline constexpr ParamEntry kRowPrintSpeed{
    .address = 0x0F,
    .kind = ParamKind::Word,
    .control = "PrintSpeed",
    .tab = 3,
    .caption = QT_TRANSLATE_NOOP("config", "打印速度:"),
    .hint = QT_TRANSLATE_NOOP("config", "地址:0x0F"),
    .section = "Print Speed",
    .key = "PrintSpeed",
    .fileDefault = "0048",
    .fileOrder = 13,
};

inline constexpr ParamEntry kRowFeedSpeed{
    .address = 0x10,
    .kind = ParamKind::Word,
    .control = "FeedSpeed",
    .tab = 12,
    .caption = QT_TRANSLATE_NOOP("config", "进纸速度:"),
    .hint = QT_TRANSLATE_NOOP("config", "地址:0x10"),
    .section = "Feed Speed",
    .key = "FeedSpeed",
    .fileDefault = "0048",
    .fileOrder = 14,
};

inline constexpr ParamEntry kRowBackFeedSpeed{
    .address = 0x11,
    .kind = ParamKind::Word,
    .control = "BackFeedSpeed",
    .tab = 12,
    .caption = QT_TRANSLATE_NOOP("config", "退纸速度:"),
    .hint = QT_TRANSLATE_NOOP("config", "地址:0x11"),
    .section = "Back Feed Speed",
    .key = "BackFeedSpeed",
    .fileDefault = "0048",
    .fileOrder = 15,
};

inline constexpr ParamEntry kRowHeatTime{
    .address = 0x12,
    .kind = ParamKind::Word,
    .control = "HeatTime",
    .tab = 3,
    .caption = QT_TRANSLATE_NOOP("config", "打印浓度:"),
    .hint = QT_TRANSLATE_NOOP("config", "地址:0x12"),
    .section = "Heat Time",
    .key = "HeatTime",
    .fileDefault = "0100",
    .fileOrder = 12,
};

// The four thresholds at 0x13 to 0x16 take consecutive file positions 16 to 19 and share the
// default "007F".
inline constexpr ParamEntry kRowFlagAD{
    .address = 0x13,
    .kind = ParamKind::Word,
    .control = "FlagAD",
    .tab = 11,
    .caption = QT_TRANSLATE_NOOP("config", "标记阈值:"),
    .hint = QT_TRANSLATE_NOOP("config", "地址:0x13"),
    .section = "Flag AD",
    .key = "FlagAD",
    .fileDefault = "007F",
    .fileOrder = 16,
};

inline constexpr ParamEntry kRowPaperOutAD{
    .address = 0x14,
    .kind = ParamKind::Word,
    .control = "PaperOutAD",
    .tab = 11,
    .caption = QT_TRANSLATE_NOOP("config", "缺纸阈值:"),
    .hint = QT_TRANSLATE_NOOP("config", "地址:0x14"),
    .section = "Paper Out AD",
    .key = "PaperOutAD",
    .fileDefault = "007F",
    .fileOrder = 17,
};

inline constexpr ParamEntry kRowExitAD{
    .address = 0x15,
    .kind = ParamKind::Word,
    .control = "ExitAD",
    .tab = 11,
    .caption = QT_TRANSLATE_NOOP("config", "存在阈值:"),
    .hint = QT_TRANSLATE_NOOP("config", "地址:0x15"),
    .section = "Exit AD",
    .key = "ExitAD",
    .fileDefault = "007F",
    .fileOrder = 18,
};

inline constexpr ParamEntry kRowRibbonAD{
    .address = 0x16,
    .kind = ParamKind::Word,
    .control = "RibbonAD",
    .tab = 11,
    .caption = QT_TRANSLATE_NOOP("config", "色带阈值:"),
    .hint = QT_TRANSLATE_NOOP("config", "地址:0x16"),
    .section = "Ribbon AD",
    .key = "RibbonAD",
    .fileDefault = "007F",
    .fileOrder = 19,
};

// Tear-off is 20th in a file, while the next adjustments at 0x19 to 0x1C jump to positions 41 to
// 44.
inline constexpr ParamEntry kRowTearOffAdjust{
    .address = 0x18,
    .kind = ParamKind::Word,
    .control = "TearOffAdjust",
    .tab = 3,
    .caption = QT_TRANSLATE_NOOP("config", "撕离位置调整:"),
    .hint = QT_TRANSLATE_NOOP("config", "地址:0x18"),
    .section = "Tear Off Adjust",
    .key = "TearOffAdjust",
    .fileDefault = "0100",
    .fileOrder = 20,
};

inline constexpr ParamEntry kRowPeelOffAdjust{
    .address = 0x19,
    .kind = ParamKind::Word,
    .control = "PeelOffAdjust",
    .tab = 3,
    .caption = QT_TRANSLATE_NOOP("config", "剥离位置调整:"),
    .hint = QT_TRANSLATE_NOOP("config", "地址:0x19"),
    .section = "Peel Off Adjust",
    .key = "PeelOffAdjust",
    .fileDefault = "0100",
    .fileOrder = 41,
};

inline constexpr ParamEntry kRowCutterOffAdjust{
    .address = 0x1A,
    .kind = ParamKind::Word,
    .control = "CutterOffAdjust",
    .tab = 3,
    .caption = QT_TRANSLATE_NOOP("config", "切纸位置调整:"),
    .hint = QT_TRANSLATE_NOOP("config", "地址:0x1A"),
    .section = "Cutter Off Adjust",
    .key = "CutterOffAdjust",
    .fileDefault = "0100",
    .fileOrder = 42,
};

inline constexpr ParamEntry kRowPrintYAdjust{
    .address = 0x1B,
    .kind = ParamKind::Word,
    .control = "PrintYAdjust",
    .tab = 3,
    .caption = QT_TRANSLATE_NOOP("config", "打印纵向调整:"),
    .hint = QT_TRANSLATE_NOOP("config", "地址:0x1B"),
    .section = "Print Y Adjust",
    .key = "PrintYAdjust",
    .fileDefault = "0000",
    .fileOrder = 43,
};

inline constexpr ParamEntry kRowPrintXAdjust{
    .address = 0x1C,
    .kind = ParamKind::Word,
    .control = "PrintXAdjust",
    .tab = 3,
    .caption = QT_TRANSLATE_NOOP("config", "打印横向调整:"),
    .hint = QT_TRANSLATE_NOOP("config", "地址:0x1C"),
    .section = "Print X Adjust",
    .key = "PrintXAdjust",
    .fileDefault = "0000",
    .fileOrder = 44,
};

// A Flags row has no control of its own. DialogBinding shows and takes each field through that
// field's control and rebuilds the word with BuildFlagWord. keepMask 0xFF05 covers the high byte
// and bits 2 and 0, exactly the bits that no field in kFlags1D occupies: its fields sit at 7, 6,
// 5–4, 3 and 1.
inline constexpr ParamEntry kRowSystemSet1{
    .address = 0x1D,
    .kind = ParamKind::Flags,
    .tab = 3,
    .caption = QT_TRANSLATE_NOOP("config", "系统设置1"),
    .hint = QT_TRANSLATE_NOOP("config", "地址:0x1D"),
    .filter = KeyFilter::None,
    .maxLength = 0,
    .keepMask = 0xFF05,
    .fields = kFlags1D,
    .section = "System Set 1",
    .key = "SystemSet1",
    .fileDefault = "0070",
    .fileOrder = 62,
};

// Flag word laid out by kFlags1E. Since its fields fill the low byte, keepMask keeps only the high
// byte. File positions 62 and 63 put the two flag words next to each other.
inline constexpr ParamEntry kRowSystemSet2{
    .address = 0x1E,
    .kind = ParamKind::Flags,
    .tab = 3,
    .caption = QT_TRANSLATE_NOOP("config", "系统设置2"),
    .hint = QT_TRANSLATE_NOOP("config", "地址:0x1E"),
    .filter = KeyFilter::None,
    .maxLength = 0,
    .keepMask = 0xFF00,
    .fields = kFlags1E,
    .section = "System Set 2",
    .key = "SystemSet2",
    .fileDefault = "008C",
    .fileOrder = 63,
};

// A radio group whose list changes with EepromState::has56000. An item index therefore fixes a
// rate only together with that flag: DialogBinding turns a stored code into an item with BaudItem
// and back with BaudCode, both under has56000.
inline constexpr ParamEntry kRowRgBaudeRate{
    .address = 0x21,
    .kind = ParamKind::Baud,
    .control = "RgBaudeRate",
    .tab = 11,
    .caption = QT_TRANSLATE_NOOP("config", "每秒位数"),
    .hint = QT_TRANSLATE_NOOP("config", "地址:0x21"),
    .filter = KeyFilter::None,
    .maxLength = 0,
    .initialItem = 2,
    .section = "Bund Set",
    .key = "BundSet",
    .fileDefault = "0000",
    .fileOrder = 70,
};

// Address 0x22 is 51st in a file, after the motor rows at 0x23 to 0x25 (45 to 47).
inline constexpr ParamEntry kRowSystemBufferSize{
    .address = 0x22,
    .kind = ParamKind::Word,
    .control = "SystemBufferSize",
    .tab = 12,
    .caption = QT_TRANSLATE_NOOP("config", "系统缓冲:"),
    .hint = QT_TRANSLATE_NOOP("config", "地址:0x22"),
    .section = "System Buffer Size",
    .key = "SystemBufferSize",
    .fileDefault = "0020",
    .fileOrder = 51,
};

inline constexpr ParamEntry kRowMotorSpeedUpBeging{
    .address = 0x23,
    .kind = ParamKind::Word,
    .control = "MotorSpeedUpBeging",
    .tab = 12,
    .caption = QT_TRANSLATE_NOOP("config", "电机加速起速:"),
    .hint = QT_TRANSLATE_NOOP("config", "地址:0x23"),
    .section = "Motor SpeedUp Beging",
    .key = "MotorSpeedUpBeging",
    .fileDefault = "0044",
    .fileOrder = 45,
};

inline constexpr ParamEntry kRowMotorSpeedUpEnd{
    .address = 0x24,
    .kind = ParamKind::Word,
    .control = "MotorSpeedUpEnd",
    .tab = 12,
    .caption = QT_TRANSLATE_NOOP("config", "电机加速终速:"),
    .hint = QT_TRANSLATE_NOOP("config", "地址:0x24"),
    .section = "Motor SpeedUp End",
    .key = "MotorSpeedUpEnd",
    .fileDefault = "0048",
    .fileOrder = 46,
};

inline constexpr ParamEntry kRowMotorSpeedUpStep{
    .address = 0x25,
    .kind = ParamKind::Word,
    .control = "MotorSpeedUpStep",
    .tab = 12,
    .caption = QT_TRANSLATE_NOOP("config", "电机加速步数:"),
    .hint = QT_TRANSLATE_NOOP("config", "地址:0x25"),
    .section = "Motor SpeedUp Step",
    .key = "MotorSpeedUpStep",
    .fileDefault = "0040",
    .fileOrder = 47,
};

// Address 0x26 is 48th; the next shared row is at 0x28, and no shared row has 0x27 or file
// position 49.
inline constexpr ParamEntry kRowTphStorbeTimeMin{
    .address = 0x26,
    .kind = ParamKind::Word,
    .control = "TphStorbeTimeMin",
    .tab = 12,
    .caption = QT_TRANSLATE_NOOP("config", "最小选通:"),
    .hint = QT_TRANSLATE_NOOP("config", "地址:0x26"),
    .section = "TphStorbe Time Min",
    .key = "TphStorbeTimeMin",
    .fileDefault = "012C",
    .fileOrder = 48,
};

// Last shared row. Its default "4C47" is a full four-digit hex word like the others.
inline constexpr ParamEntry kRowValidSpeed{
    .address = 0x28,
    .kind = ParamKind::Word,
    .control = "ValidSpeed",
    .tab = 12,
    .caption = QT_TRANSLATE_NOOP("config", "速度上下限制:"),
    .hint = QT_TRANSLATE_NOOP("config", "地址:0x28"),
    .section = "Valid Speed",
    .key = "ValidSpeed",
    .fileDefault = "4C47",
    .fileOrder = 50,
};

} // namespace kova

#pragma GCC diagnostic pop
