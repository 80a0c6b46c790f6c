#pragma once
// The process-wide stores that a host run reads and writes (the options-file store, the
// contour configuration, the well database, the general-data store and the work path),
// reset when the guard is made and again when it goes, so no test sees another's; the
// remembered options are put back as they were.
#include <cstddef>
#include <filesystem>
#include <vector>

#include "model/ContourConfig.h"
#include "model/ScatteredData.h"
#include "platform/config/WorkPath.h"
#include "platform/config/XmlConfig.h"
#include "platform/datastore/GeneralDataManager.h"
#include "platform/welldb/WellDataManager.h"
#include "resources/DialogTemplates.h"

namespace zeltest {

class HostStoresGuard {
public:
    explicit HostStoresGuard(const std::filesystem::path& workPath) : m_option(CScatteredData::m_option) {
        AfxSetWorkPath(workPath.string());
        Reset();
        res::InstallDialogTemplates();
    }
    ~HostStoresGuard() {
        Reset();
        CWellDataManager::ResetInstance();
        AfxSetWorkPath({});
        CScatteredData::m_option = m_option;
    }
    HostStoresGuard(const HostStoresGuard&) = delete;
    HostStoresGuard& operator=(const HostStoresGuard&) = delete;

private:
    static void Reset() {
        XML::CzelXmlConfigerFactory::GetInstance()->Reset();
        CContourConfig::ResetInstance();
        CGeneralDataManager::ResetInstance();
    }

    const CScatteredDataOption m_option;
};

// Counter-clockwise positive; measured from the first point, since coordinates near 2e7
// would swamp the products.
template <class Point>
double SignedAreaFromFirst(const std::vector<Point>& ring) {
    double twice = 0;
    if (ring.empty()) return 0;
    const Point o = ring.front();
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const Point& a = ring[i];
        const Point& b = ring[(i + 1) % ring.size()];
        twice += (a.x - o.x) * (b.y - o.y) - (b.x - o.x) * (a.y - o.y);
    }
    return twice / 2;
}

// The signed area of the library's fill rings of one region, each ring indexing `points`.
inline double SignedRingsArea(const std::vector<std::vector<double>>& points,
                              const std::vector<std::vector<int>>& rings) {
    struct XY {
        double x, y;
    };
    double area = 0;
    for (const auto& ring : rings) {
        std::vector<XY> outline;
        for (int index : ring) outline.push_back({points[index][0], points[index][1]});
        area += SignedAreaFromFirst(outline);
    }
    return area;
}

}  // namespace zeltest
