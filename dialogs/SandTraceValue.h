#pragma once
// The six styles of one class of the multi-class sand map, and their "SandTraceValue" element
// in the options file: node "SandValue" with the attribute "count" and the children
// "SandValue1" .. "SandValue<count>", each with the six styles as attributes.
#include <filesystem>
#include <type_traits>
#include <vector>

#include "platform/style/LogStyle.h"

struct SANDTRACEVALUE {
    QWLOGBRUSH logbrush;        // fill of the sand body ("砂体填充")
    QWLOGBRUSH validlogbrush;   // fill of the effective area ("有效填充")
    QWLOGPEN logpen;            // solid boundary of the sand body ("砂体实线边界")
    QWLOGPEN dotlogpen;         // dashed boundary of the sand body ("砂体虚线边界")
    QWLOGPEN validlogpen;       // solid boundary of the effective area ("有效实线边界")
    QWLOGPEN dotvalidlogpen;    // dashed boundary of the effective area ("有效虚线边界")
};
static_assert(std::is_trivially_copyable_v<SANDTRACEVALUE>);

bool operator==(const SANDTRACEVALUE& a, const SANDTRACEVALUE& b);

namespace sandtracevalue {

inline constexpr const char* kSection = "SandTraceValue";
inline constexpr const char* kList = "SandValue";

// The remembered styles of the options file at `path`. The list is left as it was when the
// file, the element or its node is missing, or when "count" is unusable (not a number,
// negative, or more than the node's children: a damaged file). False when it was kept.
bool Read(const std::filesystem::path& path, std::vector<SANDTRACEVALUE>& saved);
// Sets the remembered styles in the store of `path` (saved with the other options).
bool Write(const std::filesystem::path& path, const std::vector<SANDTRACEVALUE>& saved);

}  // namespace sandtracevalue
