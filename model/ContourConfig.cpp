/*
 * Keeps the contour settings of the process and moves them between memory and one section of the
 * options file. Instance() makes the shared object and fills it through Load, so the constructor's
 * defaults remain where no section exists. Save and SaveToXML write the members back under the
 * attribute names that ReadFromXML uses. Before a run, CheckRunSettings judges the values by
 * themselves and CheckStepsForExtent judges the two steps against the size of the map; both return
 * an empty text when nothing stops the run.
 */
#include "model/ContourConfig.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>

#include "model/OptionsFile.h"
#include "platform/framework/Encoding.h"
#include "platform/framework/Numbers.h"
#include "model/XmlAttribute.h"

namespace {

// Shared by reader and writer; changing it would leave sections already stored under the old name
// unread.
constexpr const char* kSection = "ContourConfig";

struct InstanceSlot {
    std::mutex mutex;
    std::unique_ptr<CContourConfig> config;
};

// A function-local static is built on the first call, and the language makes that safe across
// threads, so the slot is ready even for a caller that runs during static initialisation.
InstanceSlot& Slot() {
    static InstanceSlot slot;
    return slot;
}

}  // namespace

// The lock covers both creation and loading, so no second caller gets a half-loaded object. It
// does not cover later use of the returned pointer, which the slot still owns.
CContourConfig* CContourConfig::Instance() {
    InstanceSlot& slot = Slot();
    std::lock_guard lock(slot.mutex);
    if (!slot.config) {
        slot.config = std::make_unique<CContourConfig>();
        slot.config->Load();
    }
    return slot.config.get();
}

// Pointers handed out by Instance() before this call dangle afterwards and must be fetched again.
void CContourConfig::ResetInstance() {
    InstanceSlot& slot = Slot();
    std::lock_guard lock(slot.mutex);
    slot.config.reset();
}

QWLOGFONT CContourConfig::DefaultLabelFont() {
    QWLOGFONT font;
    font.lfSize = 50.0f;
    font.lfMapHeight = 0.0f;
    return font;
}

// The position in each list is the number stored in the options file: iSelMethod 2 means the third
// name, 克里金插值. Reordering the names would change the meaning of saved settings, so new ones belong
// at the end.
CContourConfig::CContourConfig()
    : arrDealNullNames{"忽略", "固定值", "留空白"},
      arrMethodNames{"离散平滑插值", "薄板样条插值", "克里金插值", "趋势面插值", "距离加权插值"} {}

CContourConfig::~CContourConfig() = default;

int CContourConfig::Save() {
    m_lastError.clear();
    if (StepValue.empty()) {
        m_lastError = "没有等值线值，等值线设置未保存";
        return 0;
    }
    return SaveToXML();
}

int CContourConfig::Load() { return ReadFromXML() == 1 ? 1 : 0; }

// Each attribute name here must match the one in ReadFromXML. A new persisted member needs a line
// in both, or it is lost between runs.
int CContourConfig::SaveToXML() {
    using namespace XML;
    m_lastError.clear();
    auto doc = CzelXmlConfigerFactory::GetInstance()->GetConfigerPtr(GetOptionsFilePath());
    XMLElementPtr s = doc->getXMLElementPtr(kSection);
    XML_SetAttributesValue<double>(s, dStartValue, "dStartValue");
    XML_SetAttributesValue<double>(s, dStopValue, "dStopValue");
    XML_SetAttributesValue<double>(s, dInterval, "dInterval");
    XML_SetAttributesValue<int>(s, iInterval, "iInterval");
    XML_SetAttributesValue<int>(s, iBeginPos, "iBeginPos");
    XML_SetAttributesValue<std::string>(s, strNullValue, "strNullValue");
    XML_SetAttributesValue<std::string>(s, strSubValue, "strSubValue");
    XML_SetAttributesValue<double>(s, dGridStep, "dGridStep");
    XML_SetAttributesValue<double>(s, dSmoothCoef, "dSmoothCoef");
    XML_SetAttributesValue<int>(s, iDotCount, "iDotCount");
    XML_SetAttributesValue<double>(s, dCoefA, "dCoefA");
    XML_SetAttributesValue<double>(s, dCoefB, "dCoefB");
    XML_SetAttributesValue<int>(s, bUseB, "bUseB");
    XML_SetAttributesValue<int>(s, iSelDealNull, "iSelDealNull");
    XML_SetAttributesValue<int>(s, bUseOrigionPt, "bUseOrigionPt");
    XML_SetAttributesValue<int>(s, iSelMethod, "iSelMethod");
    XML_SetAttributesValue<double>(s, dLineStep, "dLineStep");
    XML_SetAttributesValue<int>(s, bSaveGrid, "bSaveGrid");
    XML_SetAttributesValue<int>(s, bSaveProp, "bSaveProp");
    XML_SetAttributesValue<std::string>(s, strGridName, "strGridName");
    XML_SetAttributesValue<std::string>(s, strPropName, "strPropName");
    XML_SetAttributesValue<int>(s, iCurUnitA, "iCurUnitA");
    XML_SetAttributesValue<int>(s, iCurUnitB, "iCurUnitB");
    XML_SetAttributesValue<std::string>(s, strCurFieldA, "strCurFieldA");
    XML_SetAttributesValue<std::string>(s, strCurFieldB, "strCurFieldB");
    XML_SetAttributesValue<std::string>(s, strCurLineLayer, "strCurLineLayer");
    XML_SetAttributesValue<std::string>(s, strCurFillLayer, "strCurFillLayer");
    XML_SetAttributesValue<std::string>(s, strControlLayer, "strControlLayer");
    XML_SetAttributesValue<int>(s, iSmoothtimes, "iSmoothtimes");
    XML_SetAttributesValue<int>(s, bUseFault, "bUseFault");
    XML_SetStepValues(s, StepValue);
    XML_SetAttributesValue<QWLOGFONT>(s, LabelFont, "LabelFont");
    if (!doc->Save()) {
        m_lastError = doc->GetLastError();
        return 0;
    }
    return 1;
}

int CContourConfig::ReadFromXML() {
    using namespace XML;
    const std::filesystem::path path = GetOptionsFilePath();
    std::error_code ec;
    // The error_code overload does not throw, so a path that cannot be examined counts as a
    // missing file and the members stay as they are.
    if (!std::filesystem::exists(path, ec)) return 0;
    auto doc = CzelXmlConfigerFactory::GetInstance()->GetConfigerPtr(path);
    // Looked up and validated before any member is read, so a missing section changes nothing.
    XMLElementPtr s = doc->FindXMLElementPtr(kSection);
    if (!ValidateXMLNode(s)) return 0;
    XML_GetAttributesValue<double>(s, dStartValue, "dStartValue");
    XML_GetAttributesValue<double>(s, dStopValue, "dStopValue");
    XML_GetAttributesValue<double>(s, dInterval, "dInterval");
    XML_GetAttributesValue<int>(s, iInterval, "iInterval");
    XML_GetAttributesValue<int>(s, iBeginPos, "iBeginPos");
    XML_GetAttributesValue<std::string>(s, strNullValue, "strNullValue");
    XML_GetAttributesValue<std::string>(s, strSubValue, "strSubValue");
    XML_GetAttributesValue<double>(s, dGridStep, "dGridStep");
    XML_GetAttributesValue<double>(s, dSmoothCoef, "dSmoothCoef");
    XML_GetAttributesValue<int>(s, iDotCount, "iDotCount");
    XML_GetAttributesValue<double>(s, dCoefA, "dCoefA");
    XML_GetAttributesValue<double>(s, dCoefB, "dCoefB");
    XML_GetAttributesValue<int>(s, bUseB, "bUseB");
    XML_GetAttributesValue<int>(s, iSelDealNull, "iSelDealNull");
    XML_GetAttributesValue<int>(s, bUseOrigionPt, "bUseOrigionPt");
    XML_GetAttributesValue<int>(s, iSelMethod, "iSelMethod");
    XML_GetAttributesValue<double>(s, dLineStep, "dLineStep");
    XML_GetAttributesValue<int>(s, bSaveGrid, "bSaveGrid");
    XML_GetAttributesValue<int>(s, bSaveProp, "bSaveProp");
    XML_GetAttributesValue<std::string>(s, strGridName, "strGridName");
    XML_GetAttributesValue<std::string>(s, strPropName, "strPropName");
    XML_GetAttributesValue<int>(s, iCurUnitA, "iCurUnitA");
    XML_GetAttributesValue<int>(s, iCurUnitB, "iCurUnitB");
    XML_GetAttributesValue<std::string>(s, strCurFieldA, "strCurFieldA");
    XML_GetAttributesValue<std::string>(s, strCurFieldB, "strCurFieldB");
    XML_GetAttributesValue<std::string>(s, strCurLineLayer, "strCurLineLayer");
    XML_GetAttributesValue<std::string>(s, strCurFillLayer, "strCurFillLayer");
    XML_GetAttributesValue<std::string>(s, strControlLayer, "strControlLayer");
    XML_GetAttributesValue<int>(s, iSmoothtimes, "iSmoothtimes");
    XML_GetAttributesValue<int>(s, bUseFault, "bUseFault");
    XML_GetStepValues(s, StepValue);
    XML_GetAttributesValue<QWLOGFONT>(s, LabelFont, "LabelFont");
    return 1;
}

// Returns the message of the first check that fails, so a later problem shows only after the
// earlier one is corrected.
std::string CContourConfig::CheckRunSettings() const {
    // Written as !(x > 0) because every comparison with NaN is false: NaN is refused along with
    // zero and negatives, and isfinite refuses infinity.
    if (!(dGridStep > 0.0) || !std::isfinite(dGridStep)) return "网格步长必须大于0!";
    if (!(dLineStep > 0.0) || !std::isfinite(dLineStep)) return "等值线点距必须大于0!";
    // With a = 0, Y = aX + b gives b for every X: for b = 5, both 10 and 200 become 5, and no
    // surface is left to contour.
    if (dCoefA == 0.0 || !std::isfinite(dCoefA) || !std::isfinite(dCoefB)) return "数值变换系数a不能为0!";
    // The upper bound follows the name list, so with five methods 0 to 4 pass and 5 is refused.
    if (iSelMethod < 0 || iSelMethod >= static_cast<int>(arrMethodNames.size())) return "插值方法无效!";
    if (iSelDealNull < 0 || iSelDealNull >= static_cast<int>(arrDealNullNames.size())) return "空值处理方式无效!";
    if (iSmoothtimes < 0) return "光滑次数不能小于0!";
    // What the options file and the map cannot hold is refused before it is saved.
    for (const CONTOURSTEPVALUE& step : StepValue)
        if (!std::isfinite(step.dValue)) return "等值线值必须是有限的数: " + FormatG(step.dValue, 6);
    for (const std::string* layer : {&strCurLineLayer, &strCurFillLayer, &strControlLayer})
        if (!IsValidUtf8(*layer)) return "图层名不是有效的文字!";
    return {};
}

// Expects steps that CheckRunSettings accepts: a zero or negative step gets no message here. The
// sign of the extent does not matter, and an extent that is not finite is not judged.
std::string CContourConfig::CheckStepsForExtent(double width, double height) const {
    const double w = std::fabs(width), h = std::fabs(height);
    if (!std::isfinite(w) || !std::isfinite(h)) return {};
    const std::string extent = FormatG(w, 6) + " x " + FormatG(h, 6);
    // A square grid's count; the triangular network lays about as many.
    const double nodes = (w / dGridStep + 1) * (h / dGridStep + 1);
    // For 10000 x 5000 a step of 100 gives 101 x 51 = 5151 nodes. A step of 2 gives about 1.25e7
    // and passes, while a step of 1 gives about 5.0e7, over the limit of 3e7. The negated <= also
    // refuses a count that overflowed to infinity or became NaN.
    if (dGridStep > 0 && !(nodes <= kMaxGridNodes)) {
        return "网格步长" + FormatG(dGridStep, 6) + "太小: 在范围" + extent + "内将超过" +
               FormatG(kMaxGridNodes, 6) + "个节点!";
    }
    // The perimeter divided by the point spacing: 10000 x 5000 at 20 gives 30000 / 20 = 1500
    // points, while a spacing of 0.02 gives 1.5e6 and is refused.
    const double points = 2 * (w + h) / dLineStep;
    if (dLineStep > 0 && !(points <= kMaxLinePoints)) {
        return "等值线点距" + FormatG(dLineStep, 6) + "太小: 在范围" + extent + "内将超过" +
               FormatG(kMaxLinePoints, 6) + "个点!";
    }
    return {};
}
