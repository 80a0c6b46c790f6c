#pragma once
// The entries of a batch run, one entry per map, and the list that owns them. The list is
// stored as a batch parameter file ("#MULTI CONTOUR PARA"), one entry as a single-entry
// parameter file ("#MULTI CONTOUR ONE PARA"); both are line-oriented code page 936 text
// (see MutiContourParaFile.h). The manager never makes a map itself.
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "platform/style/LogStyle.h"

class CParaFileWriter;
class CParaFileReader;

// One step (level or category) of an entry. Flags are ints holding 0 or non-zero.
struct ONE_STEP_VALUE {
    std::string strValue;     // a level number for a contour map, a category text otherwise
    QWLOGPEN LogPen{};        // line style of the step
    int bLineColorCal = 1;    // non-zero: pen colour interpolated between anchor steps; 0: an anchor
    QWLOGBRUSH LogBrush{};    // fill style of the step
    int bFillColorCal = 1;    // same sense for the brush colour
    int bLabel = 0;           // the contour line of this level gets labels

    bool operator==(const ONE_STEP_VALUE&) const = default;
};

// Calculation types of an entry.
enum class MultiCalcType : int { Contour = 0, Zoning = 1, Facies = 2, SandControl = 3 };

// One batch entry. Every field has a defined value from the start; the batch dialog sets
// the ones the list gives no default for.
struct MutiContourSinglePara {
    int bEnable = 1;                     // the data row's check cell; the batch tool does not test it
    std::string strMapName;              // map name
    std::string strUnitName;             // sediment unit (stratum) the map is made for
    std::string strWellData;             // "<table>.<column>" of the well values
    std::string strPointData;            // point-data set name
    int bUseFault = 0;                   // use the faults of the "Fault" layer
    int bUseBoundary = 0;                // use the boundaries of the "Boundary" layer
    std::string strParaFile;             // path of this entry's single-entry parameter file
    std::string strLineLayer;            // layer that receives the lines
    std::string strFillLayer;            // layer that receives the fills
    int iCalcType = 0;                   // MultiCalcType
    int iSelMethod = 0;                  // interpolation method index (only "距离加权")
    int iSpare = 2;                      // kept in the files; the batch dialog writes 2
    int iDecimals = 1;                   // decimals of generated level texts, 0..3
    std::string strNullValue = "-999.99";  // a data value equal to this is missing
    int iSelDealNull = 0;                // missing values: 0 ignore, 1 fixed value, 2 leave blank
    std::string strSubValue = "0";       // the fixed value of mode 1
    float fStartValue = 0.0f;            // lowest level
    float fStopValue = 0.0f;             // highest level
    float fInterval = 1.0f;              // level interval
    float fGridStep = 200.0f;            // lattice step; not in the files, so a read entry keeps this
    QWLOGFONT LabelFont{};               // label font
    int iBeginPos = 0;                   // label start position (the tracer gets a tenth)
    int iInterval = 5;                   // label interval (the tracer gets a tenth)
    std::vector<ONE_STEP_VALUE> StepValues;  // the steps, in order

    bool operator==(const MutiContourSinglePara&) const = default;
};

// Readable dumps for failing tests.
std::ostream& operator<<(std::ostream& os, const ONE_STEP_VALUE& step);
std::ostream& operator<<(std::ostream& os, const MutiContourSinglePara& para);

// File headers.
inline constexpr const char* MULTI_PARA_FILE_HEADER = "#MULTI CONTOUR PARA";
inline constexpr const char* MULTI_ONE_PARA_FILE_HEADER = "#MULTI CONTOUR ONE PARA";
// Shown when the first line is not the header.
inline constexpr const char* MULTI_PARA_BAD_HEADER_MESSAGE = "不是批量计算的参数文件格式！";
inline constexpr const char* MULTI_ONE_PARA_BAD_HEADER_MESSAGE = "不是参数文件格式！";

// The list of batch entries with the selected one. Entries are handed out as pointers that
// stay owned by the manager and stay valid until that entry is removed or the list is
// replaced or cleared.
class CMutiContourParaManager {
public:
    CMutiContourParaManager() = default;
    virtual ~CMutiContourParaManager();
    CMutiContourParaManager(const CMutiContourParaManager&) = delete;
    CMutiContourParaManager& operator=(const CMutiContourParaManager&) = delete;

    int GetParaCount() const { return static_cast<int>(Paras.size()); }
    // The selected index, -1 when none.
    int GetSelIndex() const { return iSelPara; }
    // An index outside the list selects none.
    void SelectOnePara(int index);
    MutiContourSinglePara* GetSelPara() const;
    // Null for an index outside the list.
    MutiContourSinglePara* GetOnePara(int index) const;

    // A new entry with the defaults, appended (index < 0) or inserted at 0..count, and
    // selected. An index past the count raises CInvalidArgException.
    void InsertOnePara(int index);
    // index must be valid. The selection then stays at that index, moves to the new last
    // entry when it is past the end, or becomes none when the list is empty.
    void DelOnePara(int index);
    // On the selected entry (none selected: CInvalidArgException): a new step inserted at
    // 0..step count, or appended for a negative index.
    void InsertOneParaStep(int index);
    // On the selected entry; index must be a valid step.
    void DelOneParaStep(int index);
    void ClearParas();

    // The file operations return true on success. Every failure is shown in a message box
    // naming the file (and for a damaged file the line) and changes nothing: the list, the
    // entry and any existing file stay as they were.
    bool SaveParas(const std::string& path) const;
    // Replaces the list by the file's entries and selects the first (none when empty).
    bool ReadParas(const std::string& path);
    // index must be valid.
    bool SaveOnePara(int index, const std::string& path) const;
    // Overwrites entry index from the file; it keeps its place and its fGridStep.
    bool ReadOnePara(int index, const std::string& path);

    // One entry block at the writer's or reader's current line. Reading overwrites every
    // field that has a line and replaces the steps; fGridStep is left alone. A damaged
    // block raises CParaFileError and may leave para half read, so callers read into a copy.
    static void WriteOneParaFromFile(CParaFileWriter& file, const MutiContourSinglePara& para);
    static void ReadOneParaFromFile(CParaFileReader& file, MutiContourSinglePara& para);

private:
    MutiContourSinglePara& CheckedPara(int index) const;

    std::vector<std::unique_ptr<MutiContourSinglePara>> Paras;  // the entries, in list order
    int iSelPara = -1;                                          // -1 or a valid index
};
