/*
 * Fixes the exact spellings by which tables and columns are found. CWellStratum looks up COL_WELL
 * and COL_TOP this way, and a spelling that differs from the layout's makes Find return -1.
 */
#pragma once
// Names of the tables and fixed columns of the well database (docs/welldb-schema.md).
namespace welldb {

inline constexpr const char* WELL_TABLE = "井位数据";
inline constexpr const char* STRATUM_TABLE_SUFFIX = "分层界限数据";
// The stratum suffix above ends with this one, so a name that matches it matches both; test the
// longer first to tell them apart.
inline constexpr const char* BOUNDARY_TABLE_SUFFIX = "界限数据";
inline constexpr const char* DEFINITION_TABLE = "表定义";
inline constexpr const char* STRATUM_NAME_TABLE = "分层名称";
inline constexpr const char* FINE_STRATUM_TABLE = "细分层数据";
inline constexpr const char* CONNECTION_TABLE = "井连通数据";
inline constexpr const char* GROUP_TABLE = "井组数据";
inline constexpr const char* FACIES_TABLE = "沉积相类型";
inline constexpr const char* DEVIATION_TABLE = "井斜数据";
inline constexpr const char* PARAMETER_TABLE = "参数";

inline constexpr const char* COL_WELL = "井名";
inline constexpr const char* COL_X = "X";
inline constexpr const char* COL_Y = "Y";
inline constexpr const char* COL_STRATUM = "层名";
inline constexpr const char* COL_TOP = "顶深";

inline constexpr const char* PARAM_SEDIMENT_UNIT_GRADE = "沉积单元级别";

inline constexpr int STRATUM_GRADE_COUNT = 5;

}  // namespace welldb
