#pragma once
// The remembered settings of the facies map, the zoning map and the generic trace step (the
// "contour group", also used by the oil-water map), the virtual-well circle radius and the
// two clear-layer switches. One object per process: CScatteredData::m_option.
//
// Persisted two ways: the "ScatteredDataOption" section of the options file (no clear-layer
// switches there), and a record file the host may use (with them).
#include <filesystem>
#include <string>

class CQWMFile;

// Missing-value modes of the three groups.
enum class AbsenceMode : int { Ignore = 0, FixedValue = 1, Blank = 2 };

class CScatteredDataOption {
public:
    CScatteredDataOption() = default;
    CScatteredDataOption(const CScatteredDataOption&) = default;
    CScatteredDataOption& operator=(const CScatteredDataOption&) = default;

    // Writes the section into the options document at path and saves the file.
    // False (with GetLastError()) when the file could not be written.
    bool SaveToXML(const std::filesystem::path& path);
    // 1 when the section was read, 0 when the file or section is missing. Missing number
    // attributes read 0, as the stored files expect; unreadable ones keep their values.
    int ReadFromXML(const std::filesystem::path& path);

    // The record file; the path is not remembered. False (with GetLastError()) on failure.
    bool SaveInitToFile(const std::filesystem::path& path);
    // With the path of the last successful ReadInitFromFile; nothing when there is none.
    bool SaveInitToFile();
    // Forgets the remembered path, reads the file and remembers the path when it could be
    // opened. A missing or damaged file changes no member.
    bool ReadInitFromFile(const std::filesystem::path& path);

    const std::filesystem::path& GetInitFilePath() const { return m_initFilePath; }
    const std::string& GetLastError() const { return m_lastError; }

    // A missing-value mode read from a file may be anything; runs take only these.
    static bool IsValidAbsenceMode(int mode) { return mode >= 0 && mode <= 2; }

private:
    void SaveTraceFaciesOption(CQWMFile& file);
    void SaveTraceRegionOption(CQWMFile& file);
    void SaveTraceContourOption(CQWMFile& file);
    void ReadTraceFaciesOption(CQWMFile& file);
    void ReadTraceRegionOption(CQWMFile& file);
    void ReadTraceContourOption(CQWMFile& file);

    std::filesystem::path m_initFilePath;  // record file of the last successful read
    std::string m_lastError;

public:
    // Facies group (its fault switch is declared before its boundary switch).
    std::string strTraceFaciesDataName;                     // data source
    std::string strTraceFaciesLineLayer = "FaciesLine";     // line layer
    std::string strTraceFaciesPolygonLayer = "FaciesPolygon";  // polygon layer
    int bTraceFaciesUseFault = 1;
    int bTraceFaciesUseBoundary = 0;
    int iTraceFaciesAbsence = 0;            // AbsenceMode
    std::string strTraceFaciesAbsenceValue;  // fixed value of mode 1; also counts as missing
    int iTraceFaciesPrecision = 0;          // kept and persisted only

    // Zoning group.
    std::string strTraceRegionDataName;
    std::string strTraceRegionLineLayer;
    std::string strTraceRegionPolygonLayer;
    int bTraceRegionUseBoundary = 1;
    int bTraceRegionUseFault = 0;  // kept and persisted only
    int iTraceRegionAbsence = 0;
    std::string strTraceRegionAbsenceValue;
    int iTraceRegionPrecision = 0;

    // Contour group: the generic trace step and the oil-water map.
    std::string strTraceContourDataName;
    std::string strTraceContourLineLayer;
    std::string strTraceContourPolygonLayer;
    int bTraceContourUseBoundary = 1;
    int bTraceContourUseFault = 1;  // kept and persisted only
    int iTraceContourAbsence = 0;
    std::string strTraceContourAbsenceValue;
    int iTraceContourPrecision = 1;

    double dCircleRadius = 100.0;  // virtual-well circles, 0.01 mm of the view before zooming
    int bClearLineLayer = 1;       // record file only
    int bClearFillLayer = 1;       // record file only
};
