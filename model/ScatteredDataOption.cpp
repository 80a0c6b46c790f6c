/*
 * Saves and restores the remembered trace settings in two formats: attributes of an XML section
 * and numbered records of a CQWMFile. The facies, zoning and contour groups share one set of read
 * and write helpers, because Facies, Region and Contour each bind a group's members and key names
 * into a GroupRefs that the helpers work through. On reading, data flows through those references
 * straight into the option object, so a key that is not found in a record file leaves the current
 * setting standing. In a record file each group is enclosed by a start and an end record, and the
 * values belonging to no group follow after the last one.
 */
#include "model/ScatteredDataOption.h"

#include "model/ScatteredData.h"
#include "model/XmlAttribute.h"
#include "platform/config/RecordFile.h"
#include "platform/framework/Strings.h"

// Starts with the member defaults of the class, for example a contour precision of 1, until a read
// or a dialog replaces them.
CScatteredDataOption CScatteredData::m_option;

namespace {

// Writer and reader share these numbers, so changing one makes existing record files unreadable. A
// value record has the same number inside and outside a group; only its position tells which it
// is.
constexpr int kGroupStart = 79;
constexpr int kGroupEnd = 80;
constexpr int kValue = 153;

// The eight members of one group with the names its XML child uses; the three groups
// differ only in these names.
struct GroupRefs {
    // Only the keys that differ between groups are kept here. DataName, LineLayer, PolygonLayer
    // and Precision are spelled the same in all three and stand as literals in the helpers.
    const char* element;
    const char* useBoundaryKey;
    const char* useFaultKey;
    const char* absenceKey;
    const char* absenceValueKey;
    // These are references into the option object, so even a const GroupRefs lets ReadGroup change
    // the settings. It must not outlive that object.
    std::string& dataName;
    std::string& lineLayer;
    std::string& polygonLayer;
    int& useBoundary;
    int& useFault;
    int& absence;
    std::string& absenceValue;
    int& precision;
};

// The initialisers follow the declaration order of GroupRefs, boundary before fault, although the
// option class declares the facies fault switch first. Both are int references, so swapping them
// would compile and silently exchange the two settings.
GroupRefs Facies(CScatteredDataOption& o) {
    return {"TraceFacies", "bTraceFaciesUseBoundary", "bTraceFaciesUseFault", "iTraceFaciesAbsence",
            "strTraceFaciesAbsenceValue", o.strTraceFaciesDataName, o.strTraceFaciesLineLayer,
            o.strTraceFaciesPolygonLayer, o.bTraceFaciesUseBoundary, o.bTraceFaciesUseFault, o.iTraceFaciesAbsence,
            o.strTraceFaciesAbsenceValue, o.iTraceFaciesPrecision};
}
GroupRefs Region(CScatteredDataOption& o) {
    return {"TraceRegion", "bTraceRegionUseBoundary", "bTraceRegionUseFault", "iTraceRegionAbsence",
            "strTraceRegionAbsenceValue", o.strTraceRegionDataName, o.strTraceRegionLineLayer,
            o.strTraceRegionPolygonLayer, o.bTraceRegionUseBoundary, o.bTraceRegionUseFault, o.iTraceRegionAbsence,
            o.strTraceRegionAbsenceValue, o.iTraceRegionPrecision};
}
GroupRefs Contour(CScatteredDataOption& o) {
    return {"TraceContour", "bTraceContourUseBoundary", "bTraceContourUseFault", "iTraceContourAbsence",
            "strTraceContourAbsenceValue", o.strTraceContourDataName, o.strTraceContourLineLayer,
            o.strTraceContourPolygonLayer, o.bTraceContourUseBoundary, o.bTraceContourUseFault,
            o.iTraceContourAbsence, o.strTraceContourAbsenceValue, o.iTraceContourPrecision};
}

// Without a valid child element the group is left out and the caller carries on with the next one.
void WriteGroup(const XML::XMLElementPtr& section, const GroupRefs& g) {
    XML::XMLElementPtr child = XML::XML_GetNode(section, g.element, -1);
    if (!XML::ValidateXMLNode(child)) return;
    XML::XML_SetAttributesValue<std::string>(child, g.dataName, "DataName");
    XML::XML_SetAttributesValue<std::string>(child, g.lineLayer, "LineLayer");
    XML::XML_SetAttributesValue<std::string>(child, g.polygonLayer, "PolygonLayer");
    XML::XML_SetAttributesValue<int>(child, g.useBoundary, g.useBoundaryKey);
    XML::XML_SetAttributesValue<int>(child, g.useFault, g.useFaultKey);
    XML::XML_SetAttributesValue<int>(child, g.absence, g.absenceKey);
    XML::XML_SetAttributesValue<std::string>(child, g.absenceValue, g.absenceValueKey);
    XML::XML_SetAttributesValue<int>(child, g.precision, "Precision");
}

// A group without its element keeps all eight members as they are, and the other groups are still
// read.
void ReadGroup(const XML::XMLElementPtr& section, const GroupRefs& g) {
    XML::XMLElementPtr child = XML::XML_FindNode(section, g.element);
    if (!XML::ValidateXMLNode(child)) return;
    XML::XML_GetAttributesValue<std::string>(child, g.dataName, "DataName");
    XML::XML_GetAttributesValue<std::string>(child, g.lineLayer, "LineLayer");
    XML::XML_GetAttributesValue<std::string>(child, g.polygonLayer, "PolygonLayer");
    XML::XML_GetAttributesValue<int>(child, g.useBoundary, g.useBoundaryKey);
    XML::XML_GetAttributesValue<int>(child, g.useFault, g.useFaultKey);
    XML::XML_GetAttributesValue<int>(child, g.absence, g.absenceKey);
    XML::XML_GetAttributesValue<std::string>(child, g.absenceValue, g.absenceValueKey);
    XML::XML_GetAttributesValue<int>(child, g.precision, "Precision");
}

// Element 0 is the key and element 1 the value; the readers fetch them by these positions.
void WriteKeyText(CQWMFile& f, const char* key, const std::string& value) {
    f.SetRecordNumber(kValue);
    f.AddRecordElement(key);
    f.AddRecordElement(value);
    f.WriteNextRecord();
}

void WriteKeyInt(CQWMFile& f, const char* key, int value) {
    f.SetRecordNumber(kValue);
    f.AddRecordElement(key);
    f.AddRecordElement(value);
    f.WriteNextRecord();
}

// With the defaults, the facies group begins with record 79 "TraceFacies", holds value records
// such as 153 "LineLayer" "FaciesLine" and 153 "UseFault" 1, and finishes with a bare 80.
void WriteGroupRecords(CQWMFile& f, const GroupRefs& g) {
    f.SetRecordNumber(kGroupStart);
    f.AddRecordElement(g.element);
    f.WriteNextRecord();
    WriteKeyText(f, "DataName", g.dataName);
    WriteKeyText(f, "LineLayer", g.lineLayer);
    WriteKeyText(f, "PolygonLayer", g.polygonLayer);
    WriteKeyInt(f, "UseBoundary", g.useBoundary);
    WriteKeyInt(f, "UseFault", g.useFault);
    // The mode and its fixed value share one record of three elements, which the two-element
    // helpers cannot write.
    f.SetRecordNumber(kValue);
    f.AddRecordElement("AbsenceSelect");
    f.AddRecordElement(g.absence);
    f.AddRecordElement(g.absenceValue);
    f.WriteNextRecord();
    WriteKeyInt(f, "Precision", g.precision);
    f.SetRecordNumber(kGroupEnd);
    f.WriteNextRecord();
}

// Up to the group's end record or the end of the file. Keys are compared exactly; an
// element of the wrong kind leaves its member as it was.
void ReadGroupRecords(CQWMFile& f, const GroupRefs& g) {
    // The caller has already consumed the start record, so the first record read here is the
    // group's first value.
    while (f.ReadNextRecord()) {
        // This test has to precede the key test: the end record carries no elements and would be
        // skipped there, and the loop would then read the next group's values into this one.
        if (f.GetRecordNumber() == kGroupEnd) return;
        if (f.GetRecordNumber() != kValue) continue;
        std::string key;
        if (!f.GetRecordElement(0, key)) continue;
        if (key == "DataName") f.GetRecordElement(1, g.dataName);
        else if (key == "LineLayer") f.GetRecordElement(1, g.lineLayer);
        else if (key == "PolygonLayer") f.GetRecordElement(1, g.polygonLayer);
        else if (key == "UseBoundary") f.GetRecordElement(1, g.useBoundary);
        else if (key == "UseFault") f.GetRecordElement(1, g.useFault);
        else if (key == "Precision") f.GetRecordElement(1, g.precision);
        else if (key == "AbsenceSelect") {
            f.GetRecordElement(1, g.absence);
            f.GetRecordElement(2, g.absenceValue);
        }
    }
}

}  // namespace

bool CScatteredDataOption::SaveToXML(const std::filesystem::path& path) {
    m_lastError.clear();
    auto doc = XML::CzelXmlConfigerFactory::GetInstance()->GetConfigerPtr(path);
    XML::XMLElementPtr section = doc->getXMLElementPtr("ScatteredDataOption");
    WriteGroup(section, Facies(*this));
    WriteGroup(section, Region(*this));
    WriteGroup(section, Contour(*this));
    // The radius belongs to no group, so it sits on the section element itself.
    XML::XML_SetAttributesValue<double>(section, dCircleRadius, "CircleRadius");
    if (!doc->Save()) {
        m_lastError = doc->GetLastError();
        return false;
    }
    return true;
}

int CScatteredDataOption::ReadFromXML(const std::filesystem::path& path) {
    auto doc = XML::CzelXmlConfigerFactory::GetInstance()->GetConfigerPtr(path);
    XML::XMLElementPtr section = doc->FindXMLElementPtr("ScatteredDataOption");
    // Nothing has been assigned at this point, so a result of 0 means the settings are unchanged.
    // A result of 1 does not promise that every group was present.
    if (!XML::ValidateXMLNode(section)) return 0;
    ReadGroup(section, Facies(*this));
    ReadGroup(section, Region(*this));
    ReadGroup(section, Contour(*this));
    XML::XML_GetAttributesValue<double>(section, dCircleRadius, "CircleRadius");
    return 1;
}

void CScatteredDataOption::SaveTraceFaciesOption(CQWMFile& f) {
    WriteGroupRecords(f, Facies(*this));
}
void CScatteredDataOption::SaveTraceRegionOption(CQWMFile& f) {
    WriteGroupRecords(f, Region(*this));
}
void CScatteredDataOption::SaveTraceContourOption(CQWMFile& f) {
    WriteGroupRecords(f, Contour(*this));
}
void CScatteredDataOption::ReadTraceFaciesOption(CQWMFile& f) { ReadGroupRecords(f, Facies(*this)); }
void CScatteredDataOption::ReadTraceRegionOption(CQWMFile& f) { ReadGroupRecords(f, Region(*this)); }
void CScatteredDataOption::ReadTraceContourOption(CQWMFile& f) { ReadGroupRecords(f, Contour(*this)); }

bool CScatteredDataOption::SaveInitToFile(const std::filesystem::path& path) {
    m_lastError.clear();
    CQWMFile f;
    f.OpenForWrite(path, "1", 0);
    SaveTraceFaciesOption(f);
    SaveTraceRegionOption(f);
    SaveTraceContourOption(f);
    // These records must stay outside the groups: ReadGroupRecords ignores keys it does not know,
    // so a radius placed before an end record would be lost on reading.
    f.SetRecordNumber(kValue);
    f.AddRecordElement("CircleRadius");
    f.AddRecordElement(dCircleRadius);
    f.WriteNextRecord();
    WriteKeyInt(f, "bClearFillLayer", bClearFillLayer);
    WriteKeyInt(f, "bClearLineLayer", bClearLineLayer);
    // The result of the whole write is taken from Close, which also supplies the error text.
    if (!f.Close()) {
        m_lastError = f.GetLastError();
        return false;
    }
    return true;
}

bool CScatteredDataOption::SaveInitToFile() {
    if (m_initFilePath.empty()) return false;
    return SaveInitToFile(std::filesystem::path(m_initFilePath));
}

bool CScatteredDataOption::ReadInitFromFile(const std::filesystem::path& path) {
    // Forgotten before the file is opened, so that after a failed read the SaveInitToFile without
    // a path writes nothing instead of overwriting the earlier file.
    m_initFilePath.clear();
    m_lastError.clear();
    CQWMFile f;
    if (!f.OpenForRead(path)) {
        m_lastError = f.GetLastError();
        return false;
    }
    // A start record hands the file to a group reader, which consumes everything through the end
    // record; this loop resumes behind it. The values of a group with an unknown name arrive here
    // instead and are passed over unless their key matches a loose one.
    while (f.ReadNextRecord()) {
        std::string key;
        if (!f.GetRecordElement(0, key)) continue;
        if (f.GetRecordNumber() == kGroupStart) {
            if (key == "TraceFacies") ReadTraceFaciesOption(f);
            else if (key == "TraceRegion") ReadTraceRegionOption(f);
            else if (key == "TraceContour") ReadTraceContourOption(f);
        } else if (f.GetRecordNumber() == kValue) {
            // The radius key must match exactly, while the two switches are accepted in any letter
            // case.
            if (key == "CircleRadius") f.GetRecordElement(1, dCircleRadius);
            else if (EqualsNoCase(key, "bClearFillLayer")) f.GetRecordElement(1, bClearFillLayer);
            else if (EqualsNoCase(key, "bClearLineLayer")) f.GetRecordElement(1, bClearLineLayer);
        }
    }
    f.Close();
    m_initFilePath = path;
    return true;
}
