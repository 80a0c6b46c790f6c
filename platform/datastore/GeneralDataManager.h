#pragma once
// The general-data store: point-data sets, networks and property grids, kept in memory and
// stored in the project's SQLite file next to the well data.
#include <memory>
#include <string>

#include "platform/datastore/PointData.h"
#include "platform/datastore/TriangleGrid.h"

// Table names of the stored form (see docs/welldb-schema.md).
inline constexpr const char* POINTDATA_SET_TABLE = "点数据集";
inline constexpr const char* POINTDATA_RECORD_TABLE = "点数据";
inline constexpr const char* GRID_TABLE = "网格数据";

class CGeneralDataManager {
public:
    CGeneralDataManager() = default;
    CGeneralDataManager(const CGeneralDataManager&) = delete;
    CGeneralDataManager& operator=(const CGeneralDataManager&) = delete;

    // The process-wide store, made empty on first use.
    static CGeneralDataManager* Instance();
    // Replaces the process-wide store by an empty one (tests, and a host opening a new project).
    static void ResetInstance();

    CPointDataManager* GetPointDataManager() { return &m_pointData; }
    // Networks.
    CTriangleGridManager* GetGridDataManager() { return &m_grids; }
    // Property grids.
    CTriangleGridManager* GetPropDataManager() { return &m_props; }

    // Replaces the contents by the store of that file (a file without store tables gives an
    // empty store). Raises CFileException for a missing or damaged file; the contents are
    // then left as they were.
    void Open(const std::string& path);
    // Writes the whole store into the file in one transaction (creating the file and the
    // tables when needed); on any failure the file keeps its previous store.
    void Save(const std::string& path) const;
    // Saves to the file last opened or saved.
    void Save() const;
    const std::string& GetPath() const { return m_path; }
    void Clear();

private:
    CPointDataManager m_pointData;
    CTriangleGridManager m_grids;
    CTriangleGridManager m_props;
    mutable std::string m_path;
};
