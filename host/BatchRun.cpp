/*
 * Obtains a list of map entries, checks it and draws the entries into the project's map, in one
 * run or one entry at a time. LoadBatchList fills the list from a file or the dialog,
 * CheckBatchList finds the first entry that cannot run, and RunBatchList draws. For separate runs,
 * WriteBatchEntryResult stores the document with properties naming the entry and its layers, and
 * MergeBatchEntryResults uses these to copy the layers into one map in entry order. The demo
 * functions build a list and save it where LoadBatchList looks by default.
 */
#include "host/BatchRun.h"

#include <algorithm>
#include <map>

#include "dialogs/DialogMutilContour.h"
#include "host/HostProject.h"
#include "model/ScatteredData.h"
#include "operations/MutiContourTool.h"
#include "platform/config/WorkPath.h"
#include "platform/framework/Exceptions.h"
#include "platform/framework/Numbers.h"
#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/MapFill.h"
#include "platform/mapdoc/MapLine.h"
#include "platform/mapdoc/MapObject.h"
#include "platform/mapdoc/MapProperty.h"
#include "platform/welldb/DemoField.h"
#include "platform/welldb/WellDataManager.h"

namespace host {

namespace {

// Document properties of an entry's result file.
constexpr const char* kResultEntry = "BatchEntry";
// These names share the prefix "Batch", by which the merge recognises them as bookkeeping and
// keeps them out of the project's properties.
constexpr const char* kResultLayerCount = "BatchLayerCount";
// Followed by a zero-based number: two layers are stored as BatchLayer0 and BatchLayer1.
constexpr const char* kResultLayer = "BatchLayer";

// The number is the one-based position shown to the user, so callers pass i + 1.
std::string EntryName(const MutiContourSinglePara& e, int number) {
    std::string name = "第 " + FormatInt(number) + " 项 " + MultiCalcTypeName(e.iCalcType);
    if (!e.strMapName.empty()) name += " \"" + e.strMapName + "\"";
    return name;
}

// Entries are copied by value into freshly inserted ones, so the target stays usable after the
// dialog that owns the source is gone. The first entry is selected, or -1 for an empty list.
void CopyList(const CMutiContourParaManager& from, CMutiContourParaManager& to) {
    to.ClearParas();
    for (int i = 0; i < from.GetParaCount(); ++i) {
        to.InsertOnePara(-1);
        *to.GetOnePara(i) = *from.GetOnePara(i);
    }
    to.SelectOnePara(to.GetParaCount() > 0 ? 0 : -1);
}

}  // namespace

std::filesystem::path RememberedBatchListPath() { return AfxGetWorkPath() / "Config" / "MultiContourPara.txt"; }

// Sets the message only when it returns false. A missing file is an error without the dialog; with
// it, the dialog simply opens with no starting list.
bool LoadBatchList(const BatchListSource& source, CMutiContourParaManager& list, std::string& message) {
    const std::filesystem::path path = source.para.empty() ? RememberedBatchListPath() : std::filesystem::path(source.para);
    std::error_code ec;
    // The overload with an error code does not throw, so a path that cannot be examined counts as
    // missing.
    const bool exists = std::filesystem::exists(path, ec);
    if (!source.dialog) {
        if (!exists) {
            message = source.para.empty() ? "no remembered batch list (" + path.string() +
                                                "): give --para FILE, or run zelmap demo"
                                          : "batch parameter file not found: " + path.string();
            return false;
        }
        if (!list.ReadParas(path.string())) {
            message = "the batch parameter file cannot be read: " + path.string();
            return false;
        }
    } else {
        CDialogMutilContour dialog;
        dialog.SetFaciesPlane(CWellDataManager::Instance());
        if (exists) dialog.m_strStartList = path.string();
        if (source.gridStep) dialog.m_fGridStep = *source.gridStep;
        if (dialog.DoModal() != IDOK) {
            message = "the batch dialog was cancelled";
            return false;
        }
        CopyList(*dialog.GetParas(), list);
        // The next run without a file takes this list.
        std::filesystem::create_directories(RememberedBatchListPath().parent_path(), ec);
        list.SaveParas(RememberedBatchListPath().string());
    }
    // Applied after both branches, so a given step overrides what the file or the dialog holds. It
    // also comes after the save above, so the remembered list keeps the dialog's own steps.
    if (source.gridStep)
        for (int i = 0; i < list.GetParaCount(); ++i) list.GetOnePara(i)->fGridStep = *source.gridStep;
    return true;
}

// Returns the first problem found, or an empty string when there is none. The entry number is
// one-based, and 0 or less means the whole list: 3 with a list of two gives "entry 3 is not in the
// list of 2".
std::string CheckBatchList(const CMutiContourParaManager& list, int only) {
    if (only > list.GetParaCount()) return "entry " + FormatInt(only) + " is not in the list of " +
                                           FormatInt(list.GetParaCount());
    for (int i = 0; i < list.GetParaCount(); ++i) {
        if (only > 0 && i + 1 != only) continue;
        const MutiContourSinglePara& e = *list.GetOnePara(i);
        // Disabled entries are not checked in a whole-list run, as RunBatchList skips them too;
        // naming one by number checks it all the same.
        if (!e.bEnable && only <= 0) continue;
        const std::string why = CheckMutiContourEntry(e);
        if (!why.empty()) return EntryName(e, i + 1) + ": " + why;
    }
    return {};
}

// Line layer first, then the fill layer. A facies entry draws with the remembered facies settings,
// so its layer names come from there and the entry's own two are ignored.
std::vector<std::string> BatchEntryLayers(const MutiContourSinglePara& entry) {
    if (entry.iCalcType == static_cast<int>(MultiCalcType::Facies))
        return {CScatteredData::m_option.strTraceFaciesLineLayer, CScatteredData::m_option.strTraceFaciesPolygonLayer};
    return {entry.strLineLayer, entry.strFillLayer};
}

// A failed entry is counted and reported, and the loop goes on to the next. A number beyond the
// list matches nothing and gives an empty result, so CheckBatchList has to catch it beforehand.
BatchRunResult RunBatchList(Project& project, CMutiContourParaManager& list, int only) {
    BatchRunResult result;
    CScatteredData data;
    data.SetMapFile(project.map.get());
    data.SetWellDataManager(CWellDataManager::Instance());
    for (int i = 0; i < list.GetParaCount(); ++i) {
        if (only > 0 && i + 1 != only) continue;
        MutiContourSinglePara& e = *list.GetOnePara(i);
        const std::string name = EntryName(e, i + 1);
        // Counted neither as drawn nor as failed; it only gets a line in the report.
        if (!e.bEnable && only <= 0) {
            result.lines.push_back(name + ": 未启用, 没有画图");
            continue;
        }
        std::string why;
        const int done = data.MultiContour(&e, &why);
        if (!done) {
            ++result.failed;
            result.lines.push_back(name + ": 没有画图: " + why);
            continue;
        }
        ++result.drawn;
        std::string line = name + ":";
        // Asked for again after each entry, so the counts come from the map that is active once
        // the entry has been drawn. A layer that is not there is reported with 0 objects.
        const CQWMap* map = project.map->GetActiveMap();
        for (const std::string& layer : BatchEntryLayers(e)) {
            const CQWLayer* l = map ? map->GetLayer(layer) : nullptr;
            line += " " + layer + " " + FormatInt(l ? l->GetObjectCount() : 0) + " 个对象";
        }
        if (e.iCalcType == static_cast<int>(MultiCalcType::Facies))
            line += " (沉积相图使用记住的沉积相设置: " + CScatteredData::m_option.strTraceFaciesDataName + ")";
        result.lines.push_back(line);
    }
    return result;
}

// The properties are set on the project's own document and stay there after the save. The index
// becomes the sort key when results are merged.
void WriteBatchEntryResult(Project& project, const MutiContourSinglePara& entry, int index,
                           const std::filesystem::path& out) {
    CQWPropertyManager* properties = project.map->GetPropertyManager();
    const std::vector<std::string> layers = BatchEntryLayers(entry);
    properties->SetIntProperty(kResultEntry, index);
    properties->SetIntProperty(kResultLayerCount, static_cast<int>(layers.size()));
    for (std::size_t k = 0; k < layers.size(); ++k)
        properties->SetStringProperty(kResultLayer + FormatInt(static_cast<long long>(k)), layers[k]);
    project.map->Save(out.string());
}

// Layers named by a result replace the target's layers of the same name, so when two entries share
// a layer the higher entry number wins.
bool MergeBatchEntryResults(Project& project, const std::vector<std::filesystem::path>& results,
                            std::string& message) {
    // Every file is read and checked before the map changes.
    std::multimap<int, std::unique_ptr<CQWMapFile>> ordered;
    for (const auto& path : results) {
        auto doc = std::make_unique<CQWMapFile>();
        doc->Load(path.string());
        const CQWProperty* entry = doc->GetPropertyManager()->GetProperty(kResultEntry);
        const CQWProperty* count = doc->GetPropertyManager()->GetProperty(kResultLayerCount);
        if (!entry || !count || !doc->GetActiveMap()) {
            message = path.string() + " is no batch entry result (made by zelmap batch --entry K --out FILE)";
            return false;
        }
        const int number = entry->GetIntValue();
        // Sorted by entry number whatever the order of the files: results 3, 1, 2 are merged as 1,
        // 2, 3. Equal numbers are kept in the order given. The map also owns the documents, which
        // must stay loaded until the fills have been retargeted.
        ordered.emplace(number, std::move(doc));
    }
    CQWMap* target = project.map->GetActiveMap();
    if (!target) {
        message = "the project's map document has no map";
        return false;
    }
    for (auto& [number, doc] : ordered) {
        const CQWPropertyManager* properties = doc->GetPropertyManager();
        // What a map run keeps in the document (the facies settings) comes along.
        CQWPropertyManager* into = project.map->GetPropertyManager();
        for (int p = 0; p < properties->GetPropertyCount(); ++p) {
            const CQWProperty& property = properties->GetPropertyAt(p);
            // Only a match at position 0 counts, so a property with "Batch" further along in its
            // name is still copied.
            if (property.GetName().rfind("Batch", 0) == 0) continue;
            switch (property.GetKind()) {
            case QWPropertyKind::String: into->SetStringProperty(property.GetName(), property.GetStringValue()); break;
            case QWPropertyKind::Bool: into->SetBoolProperty(property.GetName(), property.GetBoolValue()); break;
            case QWPropertyKind::Int: into->SetIntProperty(property.GetName(), property.GetIntValue()); break;
            }
        }
        // Used without a null check because the first loop turned away documents lacking this
        // property.
        const int count = properties->GetProperty(kResultLayerCount)->GetIntValue();
        const CQWMap* source = doc->GetActiveMap();
        // Fills borrow pieces of lines; each piece is pointed at the line in the same place of
        // the target: the copy made here, or the target's own in a layer not copied.
        std::map<const CQWObject*, CQWObjectLine*> copies;
        // Plain pointers to copies the target layers own. Retargeting waits until all layers are
        // copied, because a fill's layer can come before the layer of the lines it borrows.
        std::vector<CQWObjectFill*> fills;
        // In the result's layer order, so that layers the entry added come in as it added them.
        std::vector<const CQWLayer*> layers;
        for (int k = 0; k < count; ++k) {
            std::string name;
            // A recorded name with no layer in the result is passed over, which leaves the
            // target's layer of that name untouched.
            if (properties->GetStringProperty(kResultLayer + FormatInt(k), name))
                if (const CQWLayer* from = source->GetLayer(name)) layers.push_back(from);
        }
        std::sort(layers.begin(), layers.end(), [&](const CQWLayer* a, const CQWLayer* b) {
            return source->GetLayerIndex(a->GetName()) < source->GetLayerIndex(b->GetName());
        });
        // An entry may name one layer for both lines and fills; sorting puts the equal pointers
        // side by side. Copying it twice would delete the first copies while the map and the fill
        // list still pointed at them.
        layers.erase(std::unique(layers.begin(), layers.end()), layers.end());
        for (const CQWLayer* from : layers) {
            const std::string& name = from->GetName();
            CQWLayer* to = target->GetLayer(name);
            if (!to) to = target->NewLayer(name, from->GetCoordinateType());
            to->SetCoordinateType(from->GetCoordinateType());
            to->SetLayerType(from->GetLayerType());
            to->SetSmooth(from->GetSmooth());
            to->SetVisible(from->GetVisible());
            to->SetFlag(from->GetFlag());
            // Replaces rather than appends, so merging the same result again does not double the
            // objects. A result layer that is empty empties the target's as well.
            to->DeleteAllObject();
            for (int i = 0; i < from->GetObjectCount(); ++i) {
                const CQWObject* object = from->GetObjectG(i);
                std::unique_ptr<CQWObject> copy = object->Clone();
                // The raw pointers are taken before the copy is moved into the layer; the object
                // itself stays where it is, so they remain valid.
                if (auto* line = dynamic_cast<CQWObjectLine*>(copy.get())) copies[object] = line;
                if (auto* fill = dynamic_cast<CQWObjectFill*>(copy.get())) fills.push_back(fill);
                auto* polyline = dynamic_cast<CQWObjectPolyline*>(copy.get());
                to->AddObject(std::move(copy));
                // A line put into a layer takes the layer's smoothing; the copy keeps its own.
                if (polyline) polyline->SetSmooth(static_cast<const CQWObjectPolyline*>(object)->GetSmooth());
            }
        }
        // Lines copied in this pass are found by their source pointer. Others are matched by layer
        // name and position: object 4 of a layer in the result maps to object 4 of the target's
        // layer with that name. Null is returned when the line has no layer, the target lacks it
        // or has too few objects, or the object there is no line.
        auto lineFor = [&](const CQWObjectLine* line) -> CQWObjectLine* {
            if (auto found = copies.find(line); found != copies.end()) return found->second;
            const CQWLayer* layer = line->GetLayer();
            const CQWLayer* same = layer ? target->GetLayer(layer->GetName()) : nullptr;
            const int index = layer ? layer->FindObject(line) : -1;
            if (!same || index < 0 || index >= same->GetObjectCount()) return nullptr;
            return dynamic_cast<CQWObjectLine*>(same->GetObjectG(index));
        };
        // The result documents are destroyed on return, so a piece still pointing at one of their
        // lines would dangle.
        for (CQWObjectFill* fill : fills)
            for (int b = 0; b < fill->GetBoundaryCount(); ++b) fill->GetBoundary(b)->RetargetLinePieces(lineFor);
    }
    return true;
}

// Builds one entry for each of the types 0 to 3 plus a disabled one, all for the first sediment
// unit. A failure in the later step proposals leaves the list partly filled.
bool MakeDemoBatchList(Project& project, CMutiContourParaManager& list, std::string& message) {
    const CWellDataManager& wells = *CWellDataManager::Instance();
    const int unitGrade = wells.GetSedimentUnitGrade();
    if (wells.GetSedimentUnitCount() == 0) {
        message = "the demo field has no sediment units";
        return false;
    }
    const std::string unit = wells.GetSedimentUnitName(0);
    const std::string unitTable = CWellDataManager::GetStratumTableName(unitGrade);
    list.ClearParas();
    auto add = [&](int type, const std::string& mapName, const std::string& source, const std::string& line,
                   const std::string& fill) -> MutiContourSinglePara& {
        list.InsertOnePara(-1);
        // The returned references are used after further entries have been added, so the list must
        // keep existing entries at their addresses as it grows.
        MutiContourSinglePara& e = *list.GetOnePara(list.GetParaCount() - 1);
        e.iCalcType = type;
        e.strMapName = mapName;
        e.strUnitName = unit;
        e.strWellData = source;
        e.strLineLayer = line;
        e.strFillLayer = fill;
        e.bUseBoundary = 1;
        e.bUseFault = type == 0 ? 1 : 0;
        e.iSelDealNull = 0;
        e.strNullValue = "-9999";
        return e;
    };
    // Steps as the dialog proposes them.
    auto propose = [&](MutiContourSinglePara& e) {
        CMutiContourTool tool;
        tool.SetFaciesPlane(CWellDataManager::Instance(), nullptr);
        tool.SetMutiContourSinglePara(&e);
        // The stop value is the first argument and the start value the second, matching maximum
        // before minimum. Only type 0 takes its range and interval from the data here.
        if (e.iCalcType == 0) tool.GetMaxMin(e.fStopValue, e.fStartValue, e.fInterval);
        std::vector<std::string> texts;
        std::vector<COLORREF> colours;
        if (tool.CreateStepValue(texts, colours) < 0) return false;
        // Texts and colours are parallel: step k takes its value from one and its colour from the
        // other. Both brush colours are set alike.
        for (std::size_t k = 0; k < texts.size(); ++k) {
            ONE_STEP_VALUE step;
            step.strValue = texts[k];
            step.LogBrush.lbColor = step.LogBrush.lbColor2 = colours[k];
            step.bLabel = 1;
            e.StepValues.push_back(step);
        }
        return true;
    };
    MutiContourSinglePara& contour = add(0, "孔隙度等值图", std::string("井位数据.") + demofield::POROSITY,
                                         "BatchContourLine", "BatchContourFill");
    contour.fGridStep = 100.0f;
    MutiContourSinglePara& zoning =
        add(1, "沉积相区划图", unitTable + "." + demofield::FACIES, "BatchZoneLine", "BatchZoneFill");
    // Has no data source and gets no proposed steps, because this type draws from the remembered
    // facies settings.
    MutiContourSinglePara& facies = add(2, "沉积相图", "", "FaciesLine", "FaciesPolygon");
    MutiContourSinglePara& sand =
        add(3, "砂体连通图", unitTable + "." + demofield::INTERPRETATION, "BatchSandLine", "BatchSandFill");
    MutiContourSinglePara& off = add(0, "渗透率等值图 (未启用)", std::string("井位数据.") + demofield::PERMEABILITY,
                                     "BatchOffLine", "BatchOffFill");
    // Left out of a whole-list run but given steps like the others, so it can still be run by its
    // number.
    off.bEnable = 0;
    for (MutiContourSinglePara* e : {&contour, &zoning, &sand, &off}) {
        if (!propose(*e)) {
            message = "no steps for the demo's " + e->strMapName;
            return false;
        }
    }
    (void)facies;
    (void)project;
    return true;
}

// The list is built in memory first, so a failure there leaves the remembered file as it was.
bool SetDemoBatchList(Project& project, std::string& message) {
    CMutiContourParaManager list;
    if (!MakeDemoBatchList(project, list, message)) return false;
    std::error_code ec;
    // The error code is not examined: if the folder cannot be made, the save below fails and
    // supplies the message.
    std::filesystem::create_directories(RememberedBatchListPath().parent_path(), ec);
    if (!list.SaveParas(RememberedBatchListPath().string())) {
        message = "the demo batch list was not written: " + RememberedBatchListPath().string();
        return false;
    }
    return true;
}

}  // namespace host
