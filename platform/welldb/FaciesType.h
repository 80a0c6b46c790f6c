#pragma once
// The facies catalogue: facies codes with their names and the pen and brush that draw them.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/style/LogStyle.h"

struct FACIESTYPE {
    std::string code;
    std::string name;
    QWLOGPEN pen;
    QWLOGBRUSH brush;
    bool nullFacies = false;  // a facies without reservoir (mudstone and the like)
};

class CFaciesTypeManager {
public:
    int GetFaciesCount() const { return static_cast<int>(m_types.size()); }
    // These raise CInvalidArgException outside 0..count-1.
    const std::string& GetFaciesCode(int i) const;
    QWLOGBRUSH GetFaciesLogBrush(int i) const;
    QWLOGPEN GetFaciesLogPen(int i) const;
    // Index of the code, negative when unknown.
    int FindFacies(std::string_view code) const;
    // Empty when the code is unknown.
    std::string GetFaciesName(std::string_view code) const;
    // The default pen and brush for an unknown code.
    QWLOGBRUSH GetFaciesLogBrushByCode(std::string_view code) const;
    QWLOGPEN GetFaciesLogPenByCode(std::string_view code) const;
    // True for a known code marked as a null facies or without a name.
    bool IsNullNameByCode(std::string_view code) const;

    // Raises CInvalidArgException for a code already in the catalogue.
    void AddFacies(FACIESTYPE type);

private:
    std::vector<FACIESTYPE> m_types;
    std::unordered_map<std::string, int> m_byCode;
};
