#pragma once
// Batch runs of the command-line host: a list of batch entries, from a batch parameter file,
// the remembered list or the batch dialog, checked whole before any map is touched, then run
// entry by entry through CScatteredData::MultiContour. One entry can also run alone and write
// its layers to a result file, and such results merge into the map in list order, so that the
// entries of a long list can run in parallel processes.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "operations/MutiContourPara.h"

namespace host {

struct Project;

// The list the demo leaves and every dialog run remembers: <work path>/Config/MultiContourPara.txt.
std::filesystem::path RememberedBatchListPath();

struct BatchListSource {
    std::string para;                 // batch parameter file; empty: the remembered list
    bool dialog = false;              // open the batch dialog on the list first
    std::optional<float> gridStep;    // lattice step of the contour entries (files do not carry it)
};

// Fills `list` from the source. False, with the reason, when there is no list or it cannot be
// read, or the dialog was cancelled. A dialog run's list is remembered.
bool LoadBatchList(const BatchListSource& source, CMutiContourParaManager& list, std::string& message);

// Why the list cannot run, naming the entry (1-based) and its field; empty when every enabled
// entry (or only entry `only`, when > 0) can run.
std::string CheckBatchList(const CMutiContourParaManager& list, int only = 0);

// The layers an entry writes: its own for contour, zoning and sand-control entries, the
// remembered facies layers for a facies entry.
std::vector<std::string> BatchEntryLayers(const MutiContourSinglePara& entry);

struct BatchRunResult {
    int drawn = 0;                   // entries that drew their map
    int failed = 0;                  // enabled entries that did not
    std::vector<std::string> lines;  // one per entry, in list order
};

// Runs every enabled entry in order (or only entry `only`, when > 0) on the project's map.
BatchRunResult RunBatchList(Project& project, CMutiContourParaManager& list, int only = 0);

// The result file of one entry run alone: the map document with the entry's number and the
// names of its layers as document properties.
void WriteBatchEntryResult(Project& project, const MutiContourSinglePara& entry, int index,
                           const std::filesystem::path& out);
// Puts the layers of each result file into the project's map, in list order (by entry
// number): each layer is replaced whole, a missing one appended. False, with the reason, for
// a file that is no entry result.
bool MergeBatchEntryResults(Project& project, const std::vector<std::filesystem::path>& results,
                            std::string& message);

// The demo's list: a contour, a zoning, a facies and a sand-control entry on the demo field,
// and one disabled entry.
bool MakeDemoBatchList(Project& project, CMutiContourParaManager& list, std::string& message);
// The demo's list made and saved as the remembered list.
bool SetDemoBatchList(Project& project, std::string& message);

}  // namespace host
