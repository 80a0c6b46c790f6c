#pragma once
// A synthetic oil field for tests and the demo: wells on a jittered grid over a faulted
// anticline, with values in the well table, strata of five grades, sand units, connections,
// well groups, a facies catalogue and two point-data sets. The same seed gives the same
// field, byte for byte.
#include <cstdint>
#include <string>
#include <vector>

struct DEMOPOINT {
    double x;
    double y;
};

struct DEMOFIELDOPTIONS {
    std::uint64_t seed = 20261219;
    int rows = 10;              // rows and columns of the well grid before clipping
    int columns = 13;
    double spacing = 500.0;     // well spacing, m
    double centerX = 20503000.0;
    double centerY = 4302000.0;
    bool clipToBoundary = true; // false keeps every grid well (small fixtures of known size)
};

struct DEMOFIELD {
    std::vector<std::string> wellNames;  // in table order
    std::vector<DEMOPOINT> wellHeads;
    std::vector<DEMOPOINT> boundary;     // closed outline, first point not repeated
    std::vector<std::vector<DEMOPOINT>> faults;  // open fault lines
    std::vector<DEMOPOINT> normalFaultWall0;     // the two walls of a normal-fault polygon
    std::vector<DEMOPOINT> normalFaultWall1;
    double nullValue = -9999.0;          // the null value of the column "含油饱和度"
};

// Column and table names the field uses, for tests and the host.
namespace demofield {
inline constexpr const char* POROSITY = "孔隙度";
inline constexpr const char* PERMEABILITY = "渗透率";
inline constexpr const char* SAND_THICKNESS = "砂岩厚度";
inline constexpr const char* NET_THICKNESS = "有效厚度";
inline constexpr const char* OIL_SATURATION = "含油饱和度";  // holds nulls and the null value
inline constexpr const char* KELLY = "补心海拔";
inline constexpr const char* FACIES = "沉积相";
inline constexpr const char* WELL_TYPE = "井别";
inline constexpr const char* INTERPRETATION = "电测解释";
inline constexpr const char* ZONE = "开发区块";  // text: a few zones, some wells without one
inline constexpr const char* STRATUM_SAND = "砂厚";
inline constexpr const char* STRATUM_BOTTOM = "底深";
inline constexpr const char* POROSITY_POINTS = "孔隙度测点";  // numeric point-data set
inline constexpr const char* FACIES_POINTS = "沉积相测点";    // text point-data set
inline constexpr const char* GROUP_EAST = "东块井组";
inline constexpr const char* GROUP_WEST = "西块井组";
}  // namespace demofield

// Writes the field into the well database at path (made when missing) and its point-data
// sets into the general-data store of the same file, keeping the store's other contents.
DEMOFIELD WriteDemoField(const std::string& path, const DEMOFIELDOPTIONS& options = {});
