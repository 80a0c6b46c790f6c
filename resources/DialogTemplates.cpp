/*
 * Describes the dialogs as constant data and hands them out by id. Each non-empty dialog has a
 * table of controls, and these tables are joined with an id, a caption and a size into one array
 * that is built on first use and kept until the program ends. While the program starts, a static
 * initialiser registers a lookup function with the ui layer, which can then ask for a template by
 * id. Results are pointers, references or spans into that one array, so callers own nothing.
 * Control ids such as 6583 recur in several dialogs and identify a control only together with its
 * dialog.
 */
#include "resources/DialogTemplates.h"

#include <array>
#include <string>

#include "platform/framework/Exceptions.h"

namespace res {
namespace {

using ui::Ctl;
using ui::Disabled;
using ui::Hidden;
using ui::IDC_STATIC;
using ui::Sorted;
using K = ui::ControlKind;

// The same value as IDOK on Windows. The button's text varies with the dialog: it reads 计算 in the
// formula calculator, 运行 in the batch map list and 确定 in the others.
constexpr int kOk = 1;
// The same value as IDCANCEL on Windows. Every control table here ends with the kOk and kCancel
// pair, in that order, and this button reads 取消 throughout.
constexpr int kCancel = 2;

// CSimplexParserDlg: the formula calculator.
constexpr ui::ControlTemplate kFormulaCalculator[] = {
    Ctl(IDC_STATIC, K::Static, "f(x)="),
    Ctl(6681, K::Edit, "f(x)="),
    Ctl(6636, K::PushButton, "清空"),
    Ctl(6665, K::PushButton, "撤销"),
    Ctl(6637, K::PushButton, "保存"),
    Ctl(6638, K::PushButton, "加载"),
    Ctl(IDC_STATIC, K::GroupBox, "数学函数"),
    Ctl(6639, K::PushButton, "sin"),
    Ctl(6640, K::PushButton, "arcsin"),
    Ctl(6641, K::PushButton, "sinh"),
    Ctl(6642, K::PushButton, "arsinh"),
    Ctl(6643, K::PushButton, "cos"),
    Ctl(6644, K::PushButton, "arccos"),
    Ctl(6645, K::PushButton, "cosh"),
    Ctl(6646, K::PushButton, "arcosh"),
    Ctl(6647, K::PushButton, "tan"),
    Ctl(6648, K::PushButton, "arctan"),
    Ctl(6649, K::PushButton, "tanh"),
    Ctl(6650, K::PushButton, "artanh"),
    Ctl(6651, K::PushButton, "exp"),
    Ctl(6652, K::PushButton, "ln"),
    Ctl(6653, K::PushButton, "int"),
    Ctl(6654, K::PushButton, "abs"),
    Ctl(6655, K::PushButton, "10^x"),
    Ctl(6656, K::PushButton, "log"),
    Ctl(6657, K::PushButton, "rad"),
    Ctl(6658, K::PushButton, "deg"),
    Ctl(6659, K::PushButton, "x^2"),
    Ctl(6660, K::PushButton, "sqr"),
    Ctl(IDC_STATIC, K::GroupBox, "数字"),
    Ctl(6661, K::PushButton, "("),
    Ctl(6662, K::PushButton, ")"),
    Ctl(6663, K::PushButton, "/"),
    Ctl(6664, K::PushButton, "*"),
    Ctl(6666, K::PushButton, "-"),
    Ctl(6667, K::PushButton, "+"),
    Ctl(6668, K::PushButton, "."),
    Ctl(6669, K::PushButton, "^"),
    Ctl(6671, K::PushButton, "0"),
    Ctl(6672, K::PushButton, "1"),
    Ctl(6673, K::PushButton, "2"),
    Ctl(6674, K::PushButton, "3"),
    Ctl(6675, K::PushButton, "4"),
    Ctl(6676, K::PushButton, "5"),
    Ctl(6677, K::PushButton, "6"),
    Ctl(6678, K::PushButton, "7"),
    Ctl(6679, K::PushButton, "8"),
    Ctl(6680, K::PushButton, "9"),
    Ctl(IDC_STATIC, K::GroupBox, "属性"),
    Ctl(IDC_STATIC, K::Static, "可参与计算的属性："),
    Ctl(6567, K::ComboDropList, "可参与计算的属性："),
    Ctl(IDC_STATIC, K::Static, "新生成的属性名："),
    Ctl(6514, K::Edit, "新生成的属性名："),
    Ctl(6682, K::Static, ""),
    Ctl(6670, K::PushButton, "测试"),
    Ctl(kOk, K::PushButton, "计算"),
    Ctl(kCancel, K::PushButton, "取消"),
};

// CContourDialog: the step-value dialog. Only the grid, its row buttons and the grid step
// are shown; the rest takes part in data exchange unseen.
constexpr ui::ControlTemplate kStepValue[] = {
    Ctl(6579, K::Grid, "", "m_StepValueArray"),
    Ctl(6510, K::PushButton, "上移"),
    Ctl(6511, K::PushButton, "下移"),
    Ctl(6574, K::PushButton, "插入"),
    Ctl(6573, K::PushButton, "增加"),
    Ctl(6576, K::PushButton, "删除"),
    Ctl(IDC_STATIC, K::Static, "网格步长:"),
    Ctl(6519, K::Edit, "网格步长:", "m_dGridStep"),
    Ctl(IDC_STATIC, K::GroupBox, "边界线与填充"),
    Hidden(Ctl(6501, K::Static, "")),
    Hidden(Ctl(IDC_STATIC, K::GroupBox, "修改部分等值线值")),
    Hidden(Ctl(IDC_STATIC, K::GroupBox, "标签")),
    Hidden(Ctl(IDC_STATIC, K::GroupBox, "修改等值线的风格")),
    Hidden(Ctl(IDC_STATIC, K::Static, "起始值")),
    Hidden(Ctl(6515, K::Edit, "起始值", "m_dStartValue")),
    Hidden(Ctl(IDC_STATIC, K::Static, "终止值")),
    Hidden(Ctl(6525, K::Edit, "终止值", "m_dStopValue")),
    Hidden(Ctl(IDC_STATIC, K::Static, "间隔")),
    Hidden(Ctl(6532, K::Edit, "间隔", "m_dInterval")),
    Hidden(Ctl(IDC_STATIC, K::Static, "起始等值线")),
    Hidden(Ctl(6506, K::ComboDropList, "起始等值线")),
    Hidden(Ctl(IDC_STATIC, K::Static, "间隔等值线数")),
    Hidden(Ctl(6529, K::Edit, "间隔等值线数", "m_nLineSpacing")),
    Hidden(Ctl(IDC_STATIC, K::Static, "标签字体")),
    Hidden(Ctl(6626, K::FontButton, "标签字体", "m_LabelFont")),
    Hidden(Ctl(IDC_STATIC, K::Static, "标签间距(mm)")),
    Hidden(Ctl(6627, K::Edit, "标签间距(mm)", "m_dLabelDistanceMm")),
    Hidden(Ctl(6502, K::PushButton, "生成等间隔序列")),
    Hidden(Ctl(6505, K::PushButton, "线型")),
    Hidden(Ctl(6507, K::PushButton, "填充型")),
    Hidden(Ctl(6624, K::CheckBox, "显示等值线", "m_bShowContour")),
    Hidden(Ctl(6625, K::CheckBox, "显示彩色填充", "m_bShowFill")),
    Hidden(Ctl(6629, K::CheckBox, "显示标签", "m_bShowLabel")),
    Hidden(Ctl(6633, K::CheckBox, "计算面积", "m_bCalculateArea")),
    Ctl(kOk, K::PushButton, "确定"),
    Ctl(kCancel, K::PushButton, "取消"),
};

// CDialogTraceSand: stratum and layers of the oil-water distribution map.
constexpr ui::ControlTemplate kTraceSand[] = {
    Ctl(IDC_STATIC, K::Static, "分层级别"),
    Ctl(6587, K::ComboDropList, "分层级别", "iGrade"),
    Ctl(IDC_STATIC, K::Static, "层号"),
    Ctl(6583, K::ComboDropList, "层号", "strStratumName"),
    Ctl(IDC_STATIC, K::Static, "边界线图层"),
    Ctl(6584, K::ComboDropDown, "边界线图层", "strLineLayer"),
    Ctl(IDC_STATIC, K::Static, "彩色填充图层"),
    Ctl(6580, K::ComboDropDown, "彩色填充图层", "strFillLayer"),
    Hidden(Ctl(6534, K::CheckBox, "使用边界", "bUseBoundary")),
    Hidden(Disabled(Ctl(6538, K::CheckBox, "使用断层", "bUseFault"))),
    Hidden(Ctl(6581, K::CheckBox, "清除图层中原来内容", "bClearLineLayer")),
    Hidden(Ctl(6582, K::CheckBox, "清除图层中原来内容", "bClearFillLayer")),
    Ctl(kOk, K::PushButton, "确定"),
    Ctl(kCancel, K::PushButton, "取消"),
};

// CDialogTraceSand2: the styles of the sand classes.
constexpr ui::ControlTemplate kTraceSandStyles[] = {
    Ctl(6579, K::Grid, "", "SandTraceValues"),
    Hidden(Ctl(6609, K::CheckBox, "显示边界线", "bShowBoundary")),
    Hidden(Ctl(6610, K::CheckBox, "显示填充", "bShowFill")),
    Hidden(Ctl(6611, K::CheckBox, "追踪有效厚度边界", "bTraceValidBoundary")),
    Hidden(Ctl(6612, K::CheckBox, "计算区域面积", "bCalcArea")),
    Ctl(kOk, K::PushButton, "确定"),
    Ctl(kCancel, K::PushButton, "取消"),
};

// CDialogTransMutiSand: stratum and layer of the multi-class sand connectivity map.
constexpr ui::ControlTemplate kTransMultiSand[] = {
    Ctl(IDC_STATIC, K::Static, "分层级别"),
    Ctl(6585, K::ComboDropList, "分层级别", "iGrade"),
    Ctl(IDC_STATIC, K::Static, "层号"),
    Ctl(6583, K::ComboDropList, "层号", "strStratumName"),
    Ctl(IDC_STATIC, K::Static, "图层名称"),
    Ctl(6608, K::ComboDropDown, "图层名称", "strLayerName"),
    Hidden(Ctl(6534, K::CheckBox, "使用边界", "bUseBoundary")),
    Hidden(Disabled(Ctl(6538, K::CheckBox, "使用断层", "bUseFault"))),
    Ctl(kOk, K::PushButton, "确定"),
    Ctl(kCancel, K::PushButton, "取消"),
};

// CDialogMutilContour: the batch map list.
constexpr ui::ControlTemplate kMultiContour[] = {
    Ctl(6586, K::Grid, "", "data grid"),
    Ctl(6598, K::PushButton, "增加"),
    Ctl(6599, K::PushButton, "删除"),
    Ctl(6603, K::PushButton, "保存"),
    Ctl(6604, K::PushButton, "读取"),
    Ctl(6558, K::PushButton, "统计"),
    Ctl(IDC_STATIC, K::Static, "小数位数"),
    Ctl(6588, K::ComboDropList, "小数位数"),
    Ctl(IDC_STATIC, K::GroupBox, "算法选择"),
    Ctl(IDC_STATIC, K::Static, "算法"),
    Ctl(6536, K::ComboDropList, "算法"),
    Ctl(IDC_STATIC, K::Static, "网格步长"),
    Ctl(6519, K::Edit, "网格步长"),
    Ctl(IDC_STATIC, K::GroupBox, "空值处理"),
    Ctl(IDC_STATIC, K::Static, "空值"),
    Ctl(6634, K::Edit, "空值"),
    Ctl(IDC_STATIC, K::Static, "空值的处理"),
    Ctl(6523, K::ComboDropList, "空值的处理"),
    Ctl(IDC_STATIC, K::Static, "替代值"),
    Ctl(6635, K::Edit, "替代值"),
    Ctl(IDC_STATIC, K::GroupBox, "算法参数"),
    Ctl(IDC_STATIC, K::Static, "开始值"),
    Ctl(6590, K::Edit, "开始值"),
    Ctl(IDC_STATIC, K::Static, "结束值"),
    Ctl(6592, K::Edit, "结束值"),
    Ctl(IDC_STATIC, K::Static, "间隔值"),
    Ctl(6591, K::Edit, "间隔值"),
    Ctl(6595, K::PushButton, "生成等间隔序列"),
    Ctl(IDC_STATIC, K::GroupBox, "标签参数"),
    Ctl(IDC_STATIC, K::Static, "标签字体"),
    Ctl(6596, K::FontButton, "字体"),
    Ctl(IDC_STATIC, K::Static, "开始位置"),
    Ctl(6594, K::Edit, "开始位置"),
    Ctl(IDC_STATIC, K::Static, "标签间隔"),
    Ctl(6593, K::Edit, "标签间隔"),
    Ctl(6597, K::Grid, "", "step grid"),
    Ctl(6600, K::PushButton, "增加"),
    Ctl(6601, K::PushButton, "插入"),
    Ctl(6602, K::PushButton, "删除"),
    Ctl(6605, K::PushButton, "保存"),
    Ctl(6606, K::PushButton, "读取"),
    Ctl(6607, K::PushButton, "反转"),
    Ctl(kOk, K::PushButton, "运行"),
    Ctl(kCancel, K::PushButton, "取消"),
};

// CTraceFaciesDialog: data and layers of the facies map.
constexpr ui::ControlTemplate kTraceFacies[] = {
    Ctl(IDC_STATIC, K::GroupBox, "数据选择"),
    Ctl(IDC_STATIC, K::Static, "表"),
    Ctl(6615, K::ComboDropDown, "表"),
    Ctl(IDC_STATIC, K::Static, "数据"),
    Ctl(6616, K::ComboDropDown, "数据"),
    Ctl(IDC_STATIC, K::Static, "层号"),
    Ctl(6583, K::ComboDropDown, "层号"),
    Ctl(IDC_STATIC, K::GroupBox, "断层选项"),
    Ctl(6538, K::CheckBox, "使用断层"),
    Hidden(Ctl(6534, K::CheckBox, "使用边界")),
    Ctl(IDC_STATIC, K::GroupBox, "缺失值的处理"),
    Ctl(6613, K::RadioButton, "忽略"),
    Ctl(6619, K::RadioButton, "补充固定值"),
    Ctl(6620, K::RadioButton, "留出空白"),
    Sorted(Ctl(6687, K::ComboDropDown, "补充固定值")),
    Ctl(IDC_STATIC, K::GroupBox, "图层选择"),
    Ctl(IDC_STATIC, K::Static, "边界线图层"),
    Ctl(6584, K::ComboDropList, "边界线图层"),
    Ctl(IDC_STATIC, K::Static, "彩色填充图层"),
    Ctl(6580, K::ComboDropList, "彩色填充图层"),
    Hidden(Ctl(6581, K::CheckBox, "清除图层中原来内容")),
    Hidden(Ctl(6582, K::CheckBox, "清除图层中原来内容")),
    Ctl(kOk, K::PushButton, "确定"),
    Ctl(kCancel, K::PushButton, "取消"),
};

// CTraceContourDialog: data and layers of the zoning map.
constexpr ui::ControlTemplate kTraceContour[] = {
    Ctl(IDC_STATIC, K::GroupBox, "数据选择"),
    Ctl(IDC_STATIC, K::Static, "表"),
    Ctl(6615, K::ComboDropDown, "表"),
    Ctl(IDC_STATIC, K::Static, "数据"),
    Ctl(6616, K::ComboDropDown, "数据"),
    Ctl(IDC_STATIC, K::Static, "层号"),
    Ctl(6583, K::ComboDropDown, "层号"),
    Ctl(IDC_STATIC, K::GroupBox, "断层选项"),
    Ctl(6538, K::CheckBox, "使用断层"),
    Hidden(Ctl(6534, K::CheckBox, "使用边界")),
    Ctl(IDC_STATIC, K::GroupBox, "空值的处理"),
    Ctl(IDC_STATIC, K::Static, "空值"),
    Ctl(6617, K::Edit, "空值"),
    Ctl(6613, K::RadioButton, "忽略"),
    Ctl(6619, K::RadioButton, "补充固定值"),
    Ctl(6620, K::RadioButton, "留出空白"),
    Ctl(6614, K::Edit, "补充固定值"),
    Hidden(Ctl(6581, K::CheckBox, "清除图层中原来内容")),
    Hidden(Ctl(6582, K::CheckBox, "清除图层中原来内容")),
    Ctl(IDC_STATIC, K::GroupBox, "图层选择"),
    Ctl(IDC_STATIC, K::Static, "边界线图层"),
    Ctl(6584, K::ComboDropDown, "边界线图层"),
    Ctl(IDC_STATIC, K::Static, "彩色填充图层"),
    Ctl(6580, K::ComboDropDown, "彩色填充图层"),
    Ctl(IDC_STATIC, K::GroupBox, "精度选择"),
    Ctl(6618, K::RadioButton, "低"),
    Ctl(6621, K::RadioButton, "中"),
    Ctl(6622, K::RadioButton, "高"),
    Ctl(kOk, K::PushButton, "确定"),
    Ctl(kCancel, K::PushButton, "取消"),
};

// CAppendControlPointShowDialog: the virtual wells' circle radius.
constexpr ui::ControlTemplate kVirtualWellDisplay[] = {
    Ctl(IDC_STATIC, K::Static, "圆半径(mm)"),
    Ctl(6623, K::Edit, "圆半径(mm)"),
    Ctl(kOk, K::PushButton, "确定"),
    Ctl(kCancel, K::PushButton, "取消"),
};

// CDialogContour: every setting of the main contour map (settings of the contour configuration).
constexpr ui::ControlTemplate kContourSettings[] = {
    Ctl(IDC_STATIC, K::Static, "表  A"),
    Ctl(6546, K::ComboDropList, "表  A"),
    Ctl(IDC_STATIC, K::Static, "数  据"),
    Ctl(6547, K::ComboDropList, "数  据"),
    Ctl(IDC_STATIC, K::Static, "层  号"),
    Ctl(6548, K::ComboDropList, "层  号", "iCurUnitA"),
    Ctl(6560, K::CheckBox, "表  B", "bUseB"),
    Ctl(6549, K::ComboDropList, "表  B"),
    Ctl(IDC_STATIC, K::Static, "数  据"),
    Ctl(6550, K::ComboDropList, "数  据"),
    Ctl(IDC_STATIC, K::Static, "层  号"),
    Ctl(6551, K::ComboDropList, "层  号", "iCurUnitB"),
    Ctl(IDC_STATIC, K::Static, "控制线图层"),
    Ctl(6569, K::ComboDropList, "控制线图层", "strControlLayer"),
    Ctl(IDC_STATIC, K::Static, "线图层"),
    Ctl(6552, K::ComboDropDown, "线图层", "strCurLineLayer"),
    Ctl(IDC_STATIC, K::Static, "充填图层"),
    Ctl(6553, K::ComboDropDown, "充填图层", "strCurFillLayer"),
    Ctl(6542, K::PushButton, "统计"),
    Ctl(6683, K::ReadOnlyEdit, "", "m_strStatistics"),
    Ctl(IDC_STATIC, K::Static, "网格步长"),
    Ctl(6519, K::Edit, "网格步长", "dGridStep"),
    Ctl(6538, K::CheckBox, "断层参与计算", "bUseFault"),
    Ctl(6545, K::CheckBox, "数据控制构网", "bUseOrigionPt"),
    Ctl(IDC_STATIC, K::Static, "插值算法"),
    Ctl(6536, K::ComboDropList, "插值算法", "iSelMethod"),
    Ctl(IDC_STATIC, K::Static, "光滑因子"),
    Ctl(6543, K::Edit, "光滑因子", "dSmoothCoef"),
    Ctl(IDC_STATIC, K::Static, "光滑次数"),
    Ctl(6544, K::Edit, "光滑次数", "iSmoothtimes"),
    Ctl(IDC_STATIC, K::GroupBox, "网格变换"),
    Ctl(IDC_STATIC, K::Static, "Y = aX + b"),
    Ctl(IDC_STATIC, K::Static, "系数 a"),
    Ctl(6530, K::Edit, "系数 a", "dCoefA"),
    Ctl(IDC_STATIC, K::Static, "常数 b"),
    Ctl(6555, K::Edit, "常数 b", "dCoefB"),
    Ctl(IDC_STATIC, K::Static, "空  值"),
    Ctl(6634, K::Edit, "空  值", "strNullValue"),
    Ctl(IDC_STATIC, K::Static, "空值处理"),
    Ctl(6523, K::ComboDropList, "空值处理", "iSelDealNull"),
    Ctl(IDC_STATIC, K::Static, "替代值"),
    Ctl(6635, K::Edit, "替代值", "strSubValue"),
    Ctl(IDC_STATIC, K::Static, "起始值"),
    Ctl(6515, K::Edit, "起始值", "dStartValue"),
    Ctl(IDC_STATIC, K::Static, "终止值"),
    Ctl(6525, K::Edit, "终止值", "dStopValue"),
    Ctl(IDC_STATIC, K::Static, "间隔值"),
    Ctl(6532, K::Edit, "间隔值", "dInterval"),
    Ctl(6630, K::PushButton, "间隔计算"),
    Ctl(IDC_STATIC, K::Static, "线上点距"),
    Ctl(6522, K::Edit, "线上点距", "dLineStep"),
    Ctl(6626, K::FontButton, "标签字体", "LabelFont"),
    Ctl(IDC_STATIC, K::Static, "标签间距"),
    Ctl(6627, K::Edit, "标签间距", "iInterval"),
    Ctl(IDC_STATIC, K::Static, "开始位置"),
    Ctl(6628, K::Edit, "开始位置", "iBeginPos"),
    Ctl(IDC_STATIC, K::Static, "小数位数"),
    Ctl(6556, K::Edit, "小数位数", "iDotCount"),
    Ctl(6562, K::CheckBox, "保存网格", "bSaveGrid"),
    Ctl(6535, K::Edit, "保存网格", "strGridName"),
    Ctl(6564, K::CheckBox, "保存属性", "bSaveProp"),
    Ctl(6559, K::Edit, "保存属性", "strPropName"),
    Ctl(6579, K::Grid, "", "StepValue"),
    Ctl(6578, K::PushButton, "导入色标"),
    Ctl(6575, K::PushButton, "导出色标"),
    Ctl(6574, K::PushButton, "插入"),
    Ctl(6573, K::PushButton, "增加"),
    Ctl(6576, K::PushButton, "删除"),
    Ctl(6557, K::PushButton, "全部删除"),
    Ctl(kOk, K::PushButton, "确定"),
    Ctl(kCancel, K::PushButton, "取消"),
};

// CDlgContourNet: the network-only operation.
constexpr ui::ControlTemplate kContourNet[] = {
    Ctl(6538, K::CheckBox, "断层参与构网", "bUseFault"),
    Ctl(6561, K::CheckBox, "数据控制构网", "bUseOrigionPt"),
    Ctl(IDC_STATIC, K::Static, "网格大小"),
    Ctl(6516, K::Edit, "网格大小", "dGridStep"),
    Ctl(IDC_STATIC, K::Static, "网格名称"),
    Ctl(6526, K::Edit, "网格名称", "strGridName"),
    Ctl(IDC_STATIC, K::Static, "表  A"),
    Ctl(6546, K::ComboDropList, "表  A"),
    Ctl(IDC_STATIC, K::Static, "数  据"),
    Ctl(6547, K::ComboDropList, "数  据"),
    Ctl(IDC_STATIC, K::Static, "层  号"),
    Ctl(6548, K::ComboDropList, "层  号", "iCurUnitA"),
    Ctl(6560, K::CheckBox, "表  B", "bUseB"),
    Ctl(6549, K::ComboDropList, "表  B"),
    Ctl(IDC_STATIC, K::Static, "数  据"),
    Ctl(6550, K::ComboDropList, "数  据"),
    Ctl(IDC_STATIC, K::Static, "层  号"),
    Ctl(6551, K::ComboDropList, "层  号", "iCurUnitB"),
    Disabled(Ctl(6531, K::Edit, "", "m_strXRange")),
    Disabled(Ctl(6533, K::Edit, "", "m_strYRange")),
    Ctl(kOk, K::PushButton, "确定"),
    Ctl(kCancel, K::PushButton, "取消"),
};

// CDlgInterploate: the interpolation-only operation.
constexpr ui::ControlTemplate kInterpolate[] = {
    Ctl(IDC_STATIC, K::Static, "表  A"),
    Ctl(6546, K::ComboDropList, "表  A"),
    Ctl(IDC_STATIC, K::Static, "数  据"),
    Ctl(6547, K::ComboDropList, "数  据"),
    Ctl(IDC_STATIC, K::Static, "层  号"),
    Ctl(6548, K::ComboDropList, "层  号", "iCurUnitA"),
    Ctl(6560, K::CheckBox, "表  B", "bUseB"),
    Ctl(6549, K::ComboDropList, "表  B"),
    Ctl(IDC_STATIC, K::Static, "数  据"),
    Ctl(6550, K::ComboDropList, "数  据"),
    Ctl(IDC_STATIC, K::Static, "层  号"),
    Ctl(6551, K::ComboDropList, "层  号", "iCurUnitB"),
    Ctl(IDC_STATIC, K::Static, "属性数据名"),
    Ctl(6517, K::Edit, "属性数据名", "strPropName"),
    Ctl(IDC_STATIC, K::Static, "选择三角网"),
    Ctl(6563, K::ComboDropList, "选择三角网", "m_nNetIndex"),
    Ctl(IDC_STATIC, K::Static, "控制线图层"),
    Ctl(6569, K::ComboDropList, "控制线图层", "strControlLayer"),
    Ctl(IDC_STATIC, K::Static, "空  值"),
    Ctl(6634, K::Edit, "空  值", "strNullValue"),
    Ctl(IDC_STATIC, K::Static, "空值处理"),
    Ctl(6523, K::ComboDropList, "空值处理", "iSelDealNull"),
    Ctl(IDC_STATIC, K::Static, "替代值"),
    Ctl(6635, K::Edit, "替代值", "strSubValue"),
    Ctl(6566, K::CheckBox, "插值考虑断层", "bUseFault"),
    Ctl(6571, K::CheckBox, "数据点控制插值", "bUseOrigionPt"),
    Ctl(IDC_STATIC, K::Static, "插值算法"),
    Ctl(6565, K::ComboDropList, "插值算法", "iSelMethod"),
    Ctl(IDC_STATIC, K::Static, "光滑因子"),
    Ctl(6520, K::Edit, "光滑因子", "dSmoothCoef"),
    Ctl(IDC_STATIC, K::Static, "光滑次数"),
    Ctl(6544, K::Edit, "光滑次数", "iSmoothtimes"),
    Ctl(IDC_STATIC, K::GroupBox, "属性数据变换"),
    Ctl(IDC_STATIC, K::Static, "Y = aX + b"),
    Ctl(IDC_STATIC, K::Static, "系数 a"),
    Ctl(6530, K::Edit, "系数 a", "dCoefA"),
    Ctl(IDC_STATIC, K::Static, "常数 b"),
    Ctl(6555, K::Edit, "常数 b", "dCoefB"),
    Ctl(kOk, K::PushButton, "确定"),
    Ctl(kCancel, K::PushButton, "取消"),
};

// CDlgLineFill: the contour-and-fill-only operation.
constexpr ui::ControlTemplate kLineFill[] = {
    Ctl(IDC_STATIC, K::Static, "属性数据"),
    Ctl(6546, K::ComboDropList, "属性数据", "m_nPropIndex"),
    Ctl(IDC_STATIC, K::Static, "线图层"),
    Ctl(6552, K::ComboDropDown, "线图层", "strCurLineLayer"),
    Ctl(IDC_STATIC, K::Static, "充填图层"),
    Ctl(6553, K::ComboDropDown, "充填图层", "strCurFillLayer"),
    Ctl(IDC_STATIC, K::Static, "起始值"),
    Ctl(6515, K::Edit, "起始值", "dStartValue"),
    Ctl(IDC_STATIC, K::Static, "终止值"),
    Ctl(6525, K::Edit, "终止值", "dStopValue"),
    Ctl(IDC_STATIC, K::Static, "间隔值"),
    Ctl(6532, K::Edit, "间隔值", "dInterval"),
    Ctl(6630, K::PushButton, "间隔计算"),
    Ctl(IDC_STATIC, K::Static, "线上点距"),
    Ctl(6519, K::Edit, "线上点距", "dLineStep"),
    Ctl(6626, K::FontButton, "标签字体", "LabelFont"),
    Ctl(IDC_STATIC, K::Static, "标签间距(mm)"),
    Ctl(6627, K::Edit, "标签间距(mm)", "iInterval"),
    Ctl(IDC_STATIC, K::Static, "开始位置(mm)"),
    Ctl(6628, K::Edit, "开始位置(mm)", "iBeginPos"),
    Ctl(IDC_STATIC, K::Static, "小数位数"),
    Ctl(6556, K::Edit, "小数位数", "iDotCount"),
    Ctl(6579, K::Grid, "", "StepValue"),
    Ctl(6685, K::PushButton, "导入色标"),
    Ctl(6684, K::PushButton, "导出色标"),
    Ctl(6574, K::PushButton, "插入"),
    Ctl(6573, K::PushButton, "增加"),
    Ctl(6576, K::PushButton, "删除"),
    Ctl(6557, K::PushButton, "全部删除"),
    Ctl(kOk, K::PushButton, "确定"),
    Ctl(kCancel, K::PushButton, "取消"),
};

// Fills one template from its parts. The controls are passed as a span, which neither copies nor
// owns them, so the array behind it must outlive the template; the constexpr tables above do, as
// they last for the whole program. An array argument brings its own length, so adding a control to
// a table needs no count changed, and {} gives a dialog without controls.
ui::DialogTemplate Make(int id, std::string_view caption, int width, int height,
                        std::span<const ui::ControlTemplate> controls) {
    ui::DialogTemplate t;
    t.id = id;
    t.caption = caption;
    // Width and height are passed through unchanged. Several entries give 0 for both, and nothing
    // here replaces that with a size worked out from the controls.
    t.width = width;
    t.height = height;
    // Takes over the pointer and length of the table only, so all copies of a template refer to
    // the same controls.
    t.controls = controls;
    return t;
}

// Gives access to the one array behind all the lookups below. Its length is written in the return
// type and again at the definition, and both must change with the list. One entry too many does
// not compile, but one too few does: the last element is then a template with no values from Make,
// and FindDialogTemplate still compares its id.
const std::array<ui::DialogTemplate, 14>& Templates() {
    // A static inside the function is built at the first call, and the language makes that safe
    // when several threads call at once. It also removes any dependence on the order in which
    // files are initialised: a lookup from another file's static initialiser finds a finished
    // array, which one at namespace scope could not promise.
    static const std::array<ui::DialogTemplate, 14> templates = {
        Make(IDD_UNNAMED_6501, "", 0, 0, {}),
        Make(IDD_FORMULA_CALCULATOR, "属性计算公式编辑", 279, 221, kFormulaCalculator),
        Make(IDD_STEP_VALUE, "追踪等值线", 347, 170, kStepValue),
        Make(IDD_TRACE_SAND, "生成油水分布图", 0, 0, kTraceSand),
        Make(IDD_TRACE_SAND_STYLES, "生成连通分布图选项", 0, 0, kTraceSandStyles),
        Make(IDD_TRANS_MULTI_SAND, "生成连通分布图", 0, 0, kTransMultiSand),
        Make(IDD_MULTI_CONTOUR, "批量成图", 507, 382, kMultiContour),
        Make(IDD_TRACE_FACIES, "生成沉积相图", 0, 0, kTraceFacies),
        Make(IDD_TRACE_CONTOUR, "生成区划图或等值线图", 0, 0, kTraceContour),
        Make(IDD_VIRTUAL_WELL_DISPLAY, "虚拟井显示设置", 0, 0, kVirtualWellDisplay),
        Make(IDD_CONTOUR_SETTINGS, "等值线追踪设置", 510, 298, kContourSettings),
        Make(IDD_CONTOUR_NET, "构建三角网", 250, 183, kContourNet),
        Make(IDD_INTERPOLATE, "等值线插值", 319, 220, kInterpolate),
        Make(IDD_LINE_FILL, "生成等值线和填充", 423, 246, kLineFill),
    };
    // The same array is returned at each call, so an element's address can be kept.
    return templates;
}

// Installed when this file is linked into a program.
const bool g_installed = (InstallDialogTemplates(), true);

}  // namespace

// The span covers the array in the order of its list, which starts with the untitled dialog that
// has no controls. Code that walks it must therefore cope with an empty caption and an empty
// control list.
std::span<const ui::DialogTemplate> AllDialogTemplates() { return Templates(); }

// The lookup that both GetDialogTemplate and the installed source rely on. It returns a pointer
// into the static array, valid until the program ends and not to be deleted by the caller.
const ui::DialogTemplate* FindDialogTemplate(int id) {
    // Searches from the front, which is cheap for 14 entries. Should two entries share an id, the
    // first is found and the second can be reached only through AllDialogTemplates.
    for (const ui::DialogTemplate& t : Templates())
        if (t.id == id) return &t;
    // An unknown id is an ordinary answer here, not an error, so callers test for null or use
    // GetDialogTemplate instead.
    return nullptr;
}

// For callers that cannot go on without the dialog: it never returns an empty result, and the
// reference stays valid as long as the array does.
const ui::DialogTemplate& GetDialogTemplate(int id) {
    // The pointer exists only inside this if, so the throw below is reached just when the lookup
    // gave null.
    if (const ui::DialogTemplate* t = FindDialogTemplate(id)) return *t;
    // The id is written in decimal: an unknown 42 gives the text "no dialog template 42".
    throw CInvalidArgException("no dialog template " + std::to_string(id));
}

// Registers a function instead of the templates themselves, so the array need not exist yet when
// this runs. The lambda captures nothing and holds no state, so calling this again registers an
// equivalent source. It runs once from the initialiser of g_installed, whose comma expression
// makes the call and then yields true. The lambda uses FindDialogTemplate and not
// GetDialogTemplate, so an unknown id reaches the ui layer as null and not as an exception.
void InstallDialogTemplates() { ui::SetDialogTemplateSource([](int id) { return FindDialogTemplate(id); }); }

}  // namespace res
