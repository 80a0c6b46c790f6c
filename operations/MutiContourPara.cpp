/*
 * Keeps the ordered list of batch entries with its selection and carries entries to and from
 * parameter files. Saving formats the whole text in memory through a CParaFileWriter and goes to
 * the disk only when no value was refused; reading parses into temporary entries and replaces the
 * live ones only after the last line has been accepted. The block writer and the block reader
 * mirror each other: the files hold bare values without names, so both must list the same fields
 * in the same order. File failures end in message boxes, bad indexes in exceptions.
 */
#include "operations/MutiContourPara.h"

#include <algorithm>
#include <ostream>

#include "operations/MutiContourParaFile.h"
#include "platform/config/AtomicFile.h"
#include "platform/framework/Exceptions.h"
#include "platform/ui/MessageBox.h"

namespace {

// Counted from 1 for the user: index 1 gives "第 2 项的 ". The writer and reader put this in front of
// the field name, so a bad pen in the third step of that entry is reported as "第 2 项的 第 3 个步长的
// LogPen" and the reason.
std::string EntryContext(int index) { return "第 " + std::to_string(index + 1) + " 项的 "; }

std::string StepContext(int step) { return "第 " + std::to_string(step + 1) + " 个步长的 "; }

void ShowReadError(const std::string& path, const CParaFileError& e, const char* unchanged) {
    AfxMessageBox("参数文件 \"" + path + "\" 第 " + std::to_string(e.GetLine()) + " 行有误：" +
                      e.GetErrorMessage() + "。" + unchanged,
                  MB_OK | MB_ICONERROR);
}

bool ReadParaFile(const std::string& path, std::string& bytes) {
    std::string error;
    if (ReadWholeFile(path, bytes, error)) return true;
    AfxMessageBox("无法打开参数文件 \"" + path + "\"。", MB_OK | MB_ICONERROR);
    return false;
}

// Both callers arrive here only after every field was formatted without a refusal, so a value that
// cannot be stored never costs the user the existing file.
bool WriteParaFile(const std::string& path, const CParaFileWriter& file) {
    std::string error;
    if (WriteFileAtomically(path, file.Bytes(), error)) return true;
    AfxMessageBox("参数文件 \"" + path + "\" 未能保存：" + error, MB_OK | MB_ICONERROR);
    return false;
}

// The line number in e is not shown: nothing was written, so there is no line to look up. The
// message itself names the field.
void ShowRefusal(const std::string& path, const CParaFileError& e) {
    AfxMessageBox("参数文件 \"" + path + "\" 未保存：" + e.GetErrorMessage() + "。", MB_OK | MB_ICONERROR);
}

}  // namespace

// ---- the list ----

CMutiContourParaManager::~CMutiContourParaManager() { ClearParas(); }

void CMutiContourParaManager::SelectOnePara(int index) {
    iSelPara = index >= 0 && index < GetParaCount() ? index : -1;
}

MutiContourSinglePara* CMutiContourParaManager::GetSelPara() const { return GetOnePara(iSelPara); }

MutiContourSinglePara* CMutiContourParaManager::GetOnePara(int index) const {
    if (index < 0 || index >= GetParaCount()) return nullptr;
    return Paras[static_cast<std::size_t>(index)].get();
}

// The returned entry is writable although the method is const, because constness covers the list's
// pointers and not what they point to; ReadOnePara needs that. The subscript is unchecked, so
// CheckIndex has to come first.
MutiContourSinglePara& CMutiContourParaManager::CheckedPara(int index) const {
    CheckIndex("batch entry", index, GetParaCount());
    return *Paras[static_cast<std::size_t>(index)];
}

// The new entry becomes the selection, so a following InsertOneParaStep works on it. With three
// entries, -1 and 3 both append at position 3, 0 puts it in front, and 4 is refused before
// anything changes.
void CMutiContourParaManager::InsertOnePara(int index) {
    // Inserting past the end would leave holes in the list.
    if (index > GetParaCount()) ThrowInvalidArg("batch entry insert position", index, GetParaCount() + 1);
    const int at = index < 0 ? GetParaCount() : index;
    // Only the owning pointers shift in the vector; the entries stay where they are in memory, so
    // pointers handed out earlier remain valid.
    Paras.insert(Paras.begin() + at, std::make_unique<MutiContourSinglePara>());
    iSelPara = at;
}

// The selection goes to the removed position whatever was selected before. Removing index 2 of
// three entries selects min(2, 1) = 1; removing index 0 selects 0, the former second entry.
void CMutiContourParaManager::DelOnePara(int index) {
    CheckedPara(index);
    Paras.erase(Paras.begin() + index);
    iSelPara = Paras.empty() ? -1 : std::min(index, GetParaCount() - 1);
}

void CMutiContourParaManager::InsertOneParaStep(int index) {
    MutiContourSinglePara* para = GetSelPara();
    if (!para) throw CInvalidArgException("no batch entry is selected");
    std::vector<ONE_STEP_VALUE>& steps = para->StepValues;
    // The size is made signed before the comparison: against the unsigned size a negative index
    // would count as a huge number and be refused instead of appending.
    const long long count = static_cast<long long>(steps.size());
    if (index > count) ThrowInvalidArg("step insert position", index, count + 1);
    steps.insert(index < 0 ? steps.end() : steps.begin() + index, ONE_STEP_VALUE{});
}

void CMutiContourParaManager::DelOneParaStep(int index) {
    MutiContourSinglePara* para = GetSelPara();
    if (!para) throw CInvalidArgException("no batch entry is selected");
    std::vector<ONE_STEP_VALUE>& steps = para->StepValues;
    CheckIndex("step", index, static_cast<long long>(steps.size()));
    steps.erase(steps.begin() + index);
}

void CMutiContourParaManager::ClearParas() {
    Paras.clear();
    iSelPara = -1;
}

// ---- entry blocks ----

void CMutiContourParaManager::WriteOneParaFromFile(CParaFileWriter& file, const MutiContourSinglePara& para) {
    // Its position is all that identifies a line; the names passed along appear only in error
    // texts. The block has 24 lines, ending with the step count, plus 6 for each step, so an entry
    // with two steps takes 36. Adding, dropping or moving a line needs the same change in
    // ReadOneParaFromFile, and files already saved would then no longer match.
    file.Flag(para.bEnable, "bEnable");
    file.Text(para.strMapName, "strMapName");
    file.Text(para.strUnitName, "strUnitName");
    file.Text(para.strWellData, "strWellData");
    file.Text(para.strPointData, "strPointData");
    file.Flag(para.bUseFault, "bUseFault");
    file.Flag(para.bUseBoundary, "bUseBoundary");
    file.Text(para.strParaFile, "strParaFile");
    file.Text(para.strLineLayer, "strLineLayer");
    file.Text(para.strFillLayer, "strFillLayer");
    file.Int(para.iCalcType, "iCalcType");
    file.Int(para.iSelMethod, "iSelMethod");
    file.Int(para.iSpare, "iSpare");
    file.Int(para.iDecimals, "iDecimals");
    file.Text(para.strNullValue, "strNullValue");
    file.Int(para.iSelDealNull, "iSelDealNull");
    file.Text(para.strSubValue, "strSubValue");
    file.Float(para.fStartValue, "fStartValue");
    file.Float(para.fStopValue, "fStopValue");
    file.Float(para.fInterval, "fInterval");
    file.Font(para.LabelFont, "LabelFont");
    file.Int(para.iBeginPos, "iBeginPos");
    file.Int(para.iInterval, "iInterval");
    file.Int(static_cast<long long>(para.StepValues.size()), "步长个数");
    for (std::size_t i = 0; i < para.StepValues.size(); ++i) {
        const ONE_STEP_VALUE& step = para.StepValues[i];
        const std::string s = StepContext(static_cast<int>(i));
        file.Text(step.strValue, s + "strValue");
        file.Pen(step.LogPen, s + "LogPen");
        file.Flag(step.bLineColorCal, s + "bLineColorCal");
        file.Brush(step.LogBrush, s + "LogBrush");
        file.Flag(step.bFillColorCal, s + "bFillColorCal");
        file.Flag(step.bLabel, s + "bLabel");
    }
}

void CMutiContourParaManager::ReadOneParaFromFile(CParaFileReader& file, MutiContourSinglePara& para) {
    para.bEnable = file.Flag("bEnable");
    para.strMapName = file.Text("strMapName");
    para.strUnitName = file.Text("strUnitName");
    para.strWellData = file.Text("strWellData");
    para.strPointData = file.Text("strPointData");
    para.bUseFault = file.Flag("bUseFault");
    para.bUseBoundary = file.Flag("bUseBoundary");
    // This takes the path stored in the file, which need not be the path the file is being read
    // from.
    para.strParaFile = file.Text("strParaFile");
    para.strLineLayer = file.Text("strLineLayer");
    para.strFillLayer = file.Text("strFillLayer");
    para.iCalcType = file.Int("iCalcType");
    para.iSelMethod = file.Int("iSelMethod");
    para.iSpare = file.Int("iSpare");
    para.iDecimals = file.Int("iDecimals");
    para.strNullValue = file.Text("strNullValue");
    para.iSelDealNull = file.Int("iSelDealNull");
    para.strSubValue = file.Text("strSubValue");
    para.fStartValue = file.Float("fStartValue");
    para.fStopValue = file.Float("fStopValue");
    para.fInterval = file.Float("fInterval");
    file.Font(para.LabelFont, "LabelFont");
    para.iBeginPos = file.Int("iBeginPos");
    para.iInterval = file.Int("iInterval");
    const int count = file.Count("步长个数");
    // The count comes from the file: grow as lines are really read, not by it.
    para.StepValues.clear();
    for (int i = 0; i < count; ++i) {
        const std::string s = StepContext(i);
        ONE_STEP_VALUE step;
        step.strValue = file.Text(s + "strValue");
        file.Pen(step.LogPen, s + "LogPen");
        step.bLineColorCal = file.Flag(s + "bLineColorCal");
        file.Brush(step.LogBrush, s + "LogBrush");
        step.bFillColorCal = file.Flag(s + "bFillColorCal");
        step.bLabel = file.Flag(s + "bLabel");
        para.StepValues.push_back(std::move(step));
    }
}

// ---- files ----

bool CMutiContourParaManager::SaveParas(const std::string& path) const {
    CParaFileWriter file;
    try {
        file.Text(MULTI_PARA_FILE_HEADER, "");
        file.Int(GetParaCount(), "项数");
        for (int i = 0; i < GetParaCount(); ++i) {
            file.SetContext(EntryContext(i));
            WriteOneParaFromFile(file, *Paras[static_cast<std::size_t>(i)]);
        }
    } catch (const CParaFileError& e) {
        ShowRefusal(path, e);
        return false;
    }
    return WriteParaFile(path, file);
}

bool CMutiContourParaManager::ReadParas(const std::string& path) {
    std::string bytes;
    if (!ReadParaFile(path, bytes)) return false;
    CParaFileReader file(std::move(bytes));
    std::vector<std::unique_ptr<MutiContourSinglePara>> read;
    try {
        // An empty file, a different first line and, through the handler below, a first line that
        // cannot be decoded all get the same message, without a line number.
        if (file.AtEnd() || file.Text("") != MULTI_PARA_FILE_HEADER) {
            AfxMessageBox(MULTI_PARA_BAD_HEADER_MESSAGE, MB_OK);
            return false;
        }
    } catch (const CParaFileError&) {
        AfxMessageBox(MULTI_PARA_BAD_HEADER_MESSAGE, MB_OK);
        return false;
    }
    try {
        // A blank count line reads as 0, and ExpectEnd then insists that no entries follow.
        const int count = file.LeadingCount("项数");
        for (int i = 0; i < count; ++i) {
            file.SetContext(EntryContext(i));
            // A fresh entry starts from the defaults, so fGridStep, which has no line, comes out
            // as 200 whatever it was when the list was saved.
            auto para = std::make_unique<MutiContourSinglePara>();
            ReadOneParaFromFile(file, *para);
            read.push_back(std::move(para));
        }
        file.ExpectEnd();
    } catch (const CParaFileError& e) {
        ShowReadError(path, e, "参数列表未改变。");
        return false;
    }
    // Reached only when every entry and the end check have passed. The old entries are destroyed
    // here, so the selection is set anew as well.
    Paras = std::move(read);
    iSelPara = Paras.empty() ? -1 : 0;
    return true;
}

bool CMutiContourParaManager::SaveOnePara(int index, const std::string& path) const {
    const MutiContourSinglePara& para = CheckedPara(index);
    CParaFileWriter file;
    try {
        file.Text(MULTI_ONE_PARA_FILE_HEADER, "");
        WriteOneParaFromFile(file, para);
    } catch (const CParaFileError& e) {
        ShowRefusal(path, e);
        return false;
    }
    return WriteParaFile(path, file);
}

bool CMutiContourParaManager::ReadOnePara(int index, const std::string& path) {
    MutiContourSinglePara& target = CheckedPara(index);
    std::string bytes;
    if (!ReadParaFile(path, bytes)) return false;
    CParaFileReader file(std::move(bytes));
    try {
        if (file.AtEnd() || file.Text("") != MULTI_ONE_PARA_FILE_HEADER) {
            AfxMessageBox(MULTI_ONE_PARA_BAD_HEADER_MESSAGE, MB_OK);
            return false;
        }
    } catch (const CParaFileError&) {
        AfxMessageBox(MULTI_ONE_PARA_BAD_HEADER_MESSAGE, MB_OK);
        return false;
    }
    // Read into a copy, so a damaged block leaves the entry whole; the copy carries fGridStep.
    MutiContourSinglePara read = target;
    try {
        ReadOneParaFromFile(file, read);
        // A step count lower than the steps present leaves lines over, which the block reader
        // alone would not notice.
        file.ExpectEnd();
    } catch (const CParaFileError& e) {
        ShowReadError(path, e, "参数未改变。");
        return false;
    }
    target = std::move(read);
    return true;
}

// ---- dumps ----

std::ostream& operator<<(std::ostream& os, const ONE_STEP_VALUE& step) {
    return os << "{\"" << step.strValue << "\" " << step.LogPen << " line-cal " << step.bLineColorCal << ' '
              << step.LogBrush << " fill-cal " << step.bFillColorCal << " label " << step.bLabel << '}';
}

// The grid step is printed although the files leave it out, so dumps taken before SaveParas and
// after ReadParas can differ there.
std::ostream& operator<<(std::ostream& os, const MutiContourSinglePara& p) {
    os << "{enable " << p.bEnable << " map \"" << p.strMapName << "\" unit \"" << p.strUnitName << "\" well \""
       << p.strWellData << "\" points \"" << p.strPointData << "\" fault " << p.bUseFault << " boundary "
       << p.bUseBoundary << " file \"" << p.strParaFile << "\" lines \"" << p.strLineLayer << "\" fills \""
       << p.strFillLayer << "\" type " << p.iCalcType << " method " << p.iSelMethod << " spare " << p.iSpare
       << " decimals " << p.iDecimals << " null \"" << p.strNullValue << "\" mode " << p.iSelDealNull
       << " sub \"" << p.strSubValue << "\" levels " << p.fStartValue << ".." << p.fStopValue << " by "
       << p.fInterval << " grid " << p.fGridStep << ' ' << p.LabelFont << " label-pos " << p.iBeginPos
       << " label-interval " << p.iInterval << " steps [";
    for (const ONE_STEP_VALUE& step : p.StepValues) os << ' ' << step;
    return os << " ]}";
}
