#pragma once
// Point-data sets of the general-data store: named lists of points in world coordinates,
// each with a text and a value, and the manager that holds them.
#include <cfloat>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/framework/Encoding.h"

// No value in a point-data record.
constexpr double POINTDATA_NO_VALUE = FLT_MAX;

// One record, 72 bytes: world x and y, a text of at most 47 bytes, a value.
struct POINTDATA {
    double x = 0;
    double y = 0;
    char text[48] = {};
    double value = POINTDATA_NO_VALUE;

    std::string_view GetText() const { return FixedFieldText(text); }
    // Cut at a character boundary when longer than the field.
    void SetText(std::string_view t) { CopyToFixedField(text, t); }
};
static_assert(sizeof(POINTDATA) == 72);
static_assert(std::is_trivially_copyable_v<POINTDATA>);

// Data type of a set: the texts or the values are its data.
constexpr char POINTDATA_TYPE_TEXT = 0;
constexpr char POINTDATA_TYPE_NUMBER = 1;

class CPointData {
public:
    CPointData() = default;
    CPointData(std::string name, char type) : m_name(std::move(name)), m_type(type) {}

    const std::string& GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    char GetType() const { return m_type; }
    void SetType(char type) { m_type = type; }

    int GetRecordCount() const { return static_cast<int>(m_records.size()); }
    // The records in order; null when there are none.
    const POINTDATA* GetDataBuf() const { return m_records.empty() ? nullptr : m_records.data(); }
    POINTDATA* GetDataBuf() { return m_records.empty() ? nullptr : m_records.data(); }
    // Raises CInvalidArgException outside 0..count-1.
    const POINTDATA& GetRecord(int i) const;
    void AddRecord(double x, double y, std::string_view text, double value = POINTDATA_NO_VALUE);
    void AddRecord(const POINTDATA& record) { m_records.push_back(record); }
    void Clear() { m_records.clear(); }

private:
    std::string m_name;
    char m_type = POINTDATA_TYPE_NUMBER;
    std::vector<POINTDATA> m_records;
};

// Names need not be unique; look-ups by name find the first set of that name.
class CPointDataManager {
public:
    int GetPointDataCount() const;
    // Raise CInvalidArgException outside 0..count-1.
    std::string GetPointDataName(int i) const;
    char GetPointDataType(int i) const;
    // Index of the first set of that name, negative when absent.
    int FindPointData(std::string_view name) const;
    // Null when there is none.
    CPointData* GetPointData(int i) const;
    CPointData* GetPointData(std::string_view name) const;
    // The manager keeps the set; returns its index.
    int AddPointData(std::unique_ptr<CPointData> data);
    // Deletes every set of that name; false when there was none.
    bool DeletePointData(std::string_view name);
    void Clear();

private:
    mutable std::mutex m_mutex;
    std::vector<std::unique_ptr<CPointData>> m_sets;
};
