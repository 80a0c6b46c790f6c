#pragma once
// Map objects of the fault and boundary layers for tests: polylines as drawn and fault
// blocks of two walls.
#include <memory>
#include <string>
#include <vector>

#include "platform/mapdoc/MapFill.h"
#include "platform/mapdoc/MapLine.h"
#include "platform/mapdoc/MapObject.h"
#include "platform/mapdoc/MapProperty.h"

namespace zeltest::faultobjects {

using Points = std::vector<FLOATPOINT>;

inline CQWObjectPolyline* Polyline(const Points& points, int closed, const std::string& name = {}) {
    auto* line = new CQWObjectPolyline();
    line->SetSmooth(0);
    for (const FLOATPOINT& p : points) line->AddPoint(p);
    line->SetClose(closed);
    line->SetName(name);
    return line;
}

// A fault block of two walls; `normal` sets the "正断层" property (a normal block without
// the property is made by passing `withProperty` false). Wall 0 is typed `wall0Type`.
inline CQWObjectBlock* FaultBlock(const Points& wall0, const Points& wall1, bool normal,
                                  const std::string& name = {}, const char* wall0Type = "上盘",
                                  bool withProperty = true) {
    auto* block = new CQWObjectBlock();
    block->SetName(name);
    auto* fill = new CQWObjectFill();
    fill->SetTypeName("断层多边形");
    auto boundary = std::make_unique<CQWFillBoundary>();
    CQWObjectPolyline* line0 = Polyline(wall0, 0);
    line0->SetTypeName(wall0Type);
    boundary->AddObject(line0);
    boundary->AddObject(Polyline(wall1, 0));
    fill->AddBoundary(std::move(boundary));
    block->AddObject(fill);
    if (withProperty) block->GetPropertyManager()->SetBoolProperty("正断层", normal);
    return block;
}

}  // namespace zeltest::faultobjects
