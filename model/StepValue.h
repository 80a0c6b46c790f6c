#pragma once
// One contour step: a level value with its label text and styles, or one category of a
// category map. Record files store it raw, 184 bytes a step, so it owns nothing and copies
// byte for byte.
#include <cstddef>
#include <iosfwd>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/framework/WinTypes.h"
#include "platform/style/LogStyle.h"

struct CONTOURSTEPVALUE {
    double dValue = 0.0;             // level value (category maps: the category's position)
    char strValue[128] = {};         // label or category text, UTF-8, zero-terminated
    QWLOGPEN LogPen = DefaultPen();  // contour-line style of the step
    QWLOGBRUSH LogBrush{};           // fill of the band above the step
    BYTE byteEnhanceConnection = 0;  // connection-enhancement level 0..3 of a category
    BYTE byteLineColorCal = 1;       // 1: line colour comes from the colour gradient; 0: set by hand
    BYTE byteLabel = 0;              // 1: lines of this step carry value labels
    BYTE byteFillColorCal = 1;       // 1: fill colour comes from the colour gradient; 0: set by hand

    std::string_view GetText() const;
    // Cut at a character boundary to fit 127 bytes.
    void SetText(std::string_view text);

private:
    static constexpr QWLOGPEN DefaultPen() {
        QWLOGPEN p;
        p.lopnWidth = 5.0f;
        return p;
    }
};

static_assert(std::is_trivially_copyable_v<CONTOURSTEPVALUE>);
static_assert(std::is_standard_layout_v<CONTOURSTEPVALUE>);
static_assert(sizeof(CONTOURSTEPVALUE) == 184);
static_assert(offsetof(CONTOURSTEPVALUE, dValue) == 0);
static_assert(offsetof(CONTOURSTEPVALUE, strValue) == 8);
static_assert(offsetof(CONTOURSTEPVALUE, LogPen) == 136);
static_assert(offsetof(CONTOURSTEPVALUE, LogBrush) == 156);
static_assert(offsetof(CONTOURSTEPVALUE, byteEnhanceConnection) == 176);
static_assert(offsetof(CONTOURSTEPVALUE, byteLineColorCal) == 177);
static_assert(offsetof(CONTOURSTEPVALUE, byteLabel) == 178);
static_assert(offsetof(CONTOURSTEPVALUE, byteFillColorCal) == 179);

constexpr std::size_t kStepValueRawSize = sizeof(CONTOURSTEPVALUE);

// Field-wise; the text up to its terminator.
bool operator==(const CONTOURSTEPVALUE& a, const CONTOURSTEPVALUE& b);
std::ostream& operator<<(std::ostream& os, const CONTOURSTEPVALUE& step);

// The raw block of a step list in a record file: n × 184 bytes, with the padding and the
// bytes after each text's terminator zeroed so that a file never carries stray memory.
std::vector<BYTE> StepValuesToBytes(const std::vector<CONTOURSTEPVALUE>& steps);
// n = size / 184 whole records; a shorter remainder is ignored. Each text is terminated
// within its field even when the stored one was not.
std::vector<CONTOURSTEPVALUE> StepValuesFromBytes(const void* data, std::size_t size);
