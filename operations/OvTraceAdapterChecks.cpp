// The boundary and fault checks, the fault standardisation and the selection of the faults
// that the outside library reported, with the host's two entries.
#include <algorithm>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "model/ScatteredData.h"
#include "operations/FaultBorderCheck.h"
#include "operations/OvTraceAdapter.h"
#include "operations/OvTracerUser.h"
#include "operations/PolylineGeometry.h"
#include "operations/ProgressMess.h"
#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/MapLine.h"
#include "platform/mapdoc/ObjectFactory.h"
#include "platform/ui/MessageBox.h"

namespace {

constexpr const char* kNoBoundaryLayer = "没有边界图层";
constexpr const char* kNoBoundary = "边界图层没有边界";
constexpr const char* kBoundariesCross = "有边界相交，请检查被选择的边界";
constexpr const char* kBoundariesNested = "有边界互相包含，请检查被选择的边界";
constexpr const char* kNoFaultLayer = "没有断层图层";
constexpr const char* kNoFault = "断层图层没有断层";
constexpr const char* kFaultsCrossThemselves = "断层有自相交，请检查被选择的断层";
constexpr const char* kFaultsOverlap = "断层有重叠或者过度相交，请检查被选择的断层";
constexpr const char* kFaultsContain = "断层包含，请检查被选择的断层";
constexpr const char* kFaultsSound = "检测完毕，没有自交、包含和重叠的情况";
constexpr const char* kBarrierRefused = "空白值井点周围的隔离边界无法构网，请检查空白值井点";

// Starts inverted, so an outline without points overlaps nothing. Add can be called several times
// to box several outlines together, as is done for the two walls of a reverse fault.
struct BOX {
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    void Add(const std::vector<QWPOINT>& points) {
        for (const QWPOINT& p : points) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    }
};

// Every pair (i < j) whose boxes overlap or touch, in the order of a loop over i and then j.
// Outlines whose boxes are apart can neither meet nor hold one another, so the pair tests
// see exactly the pairs that could answer yes, in the order the full double loop would.
std::vector<std::pair<int, int>> TouchingPairs(const std::vector<BOX>& boxes) {
    // Sweeps the boxes by their left edge. With x ranges 0 to 5, 10 to 12 and 4 to 8 the order is
    // 0, 2, 1; box 0 meets box 2 because 4 <= 5, box 1 starts beyond both, and the only candidate
    // is (0, 2).
    std::vector<int> order(boxes.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return boxes[a].minX < boxes[b].minX; });
    std::vector<std::pair<int, int>> pairs;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const BOX& a = boxes[order[k]];
        for (std::size_t m = k + 1; m < order.size() && boxes[order[m]].minX <= a.maxX; ++m) {
            const BOX& b = boxes[order[m]];
            if (b.minY > a.maxY || a.minY > b.maxY) continue;
            // The sweep can meet the higher index first, so the pair is put in order; CheckFaults
            // relies on i < j to tell lines from reverse faults.
            pairs.emplace_back(std::min(order[k], order[m]), std::max(order[k], order[m]));
        }
    }
    // Goes back from sweep order to index order, so that the order of the reported objects does
    // not depend on where they lie on the map.
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

// A closed ring of two lines joined as they stand, the first point repeated at the end.
std::vector<QWPOINT> JoinedRing(const std::vector<QWPOINT>& first, const std::vector<QWPOINT>& second) {
    // The second line is not turned round, so the ring's shape depends on how the walls were
    // drawn. Nothing is added when the ends already coincide exactly.
    std::vector<QWPOINT> ring = first;
    ring.insert(ring.end(), second.begin(), second.end());
    if (!ring.empty() && !(ring.back() == ring.front())) ring.push_back(ring.front());
    return ring;
}

bool IsLineEnd(double position, std::size_t count) { return position == 0 || position == static_cast<double>(count) - 1; }

// The two walls of a reverse fault cross or overlap. They are drawn to meet at the fault's
// tips, so a single contact at an end of both walls is no crossing.
bool WallsCross(const std::vector<QWPOINT>& hanging, const std::vector<QWPOINT>& other) {
    std::vector<FLOATPOINT> a, b;
    for (const QWPOINT& p : hanging) a.emplace_back(p.x, p.y);
    for (const QWPOINT& p : other) b.emplace_back(p.x, p.y);
    std::vector<CRelatingPoint> records;
    IntersectPolylines(records, a.data(), static_cast<int>(a.size()), false, b.data(), static_cast<int>(b.size()),
                       false);
    for (const CRelatingPoint& r : records) {
        // A record with more than one position is no single contact and counts as a crossing. So
        // does one wall's tip that lands in the middle of the other, because both positions must
        // be at an end.
        if (r.GetPositionCount() == 1 && IsLineEnd(r.GetFirstPosition(0), a.size()) &&
            IsLineEnd(r.GetSecondPosition(0), b.size()))
            continue;
        return true;
    }
    return false;
}

// The progress window of one check, closed on every path.
class LocalProgress {
public:
    LocalProgress() { m_progress.Create(); }
    ~LocalProgress() { m_progress.Close(); }
    LocalProgress(const LocalProgress&) = delete;
    LocalProgress& operator=(const LocalProgress&) = delete;
    CProgressMess* operator->() { return &m_progress; }
    // Lets a caller take the window down early; the destructor then calls Close again, so Close
    // must bear a second call.
    void Close() { m_progress.Close(); }

private:
    CProgressMess m_progress;
};

// Makes the named layer the map's selected one and looks it up; null with the message to
// show when it is missing or holds nothing. `clear` empties its selection first.
CQWLayer* CheckedLayer(CQWMap* map, const std::string& name, bool clear, const char* missing, const char* empty,
                       const char*& message) {
    if (map) map->SetSelectedLayer(name);
    CQWLayer* layer = map ? map->GetLayer(name) : nullptr;
    if (!layer) {
        // The message is written only on failure. On success it keeps the null the callers set,
        // which they read as nothing to say.
        message = missing;
        return nullptr;
    }
    // The old selection goes before the emptiness test, so the objects marked by an earlier check
    // do not stay marked.
    if (clear) layer->SetSelectedObject(nullptr);
    if (layer->GetObjectCount() == 0) {
        message = empty;
        return nullptr;
    }
    return layer;
}

}  // namespace

void COvTraceAdapter::RemoveDuplicates(std::vector<CQWObject*>& objects) {
    std::unordered_set<CQWObject*> seen;
    // Packs in place: `kept` never passes the element being read, so no unread entry is
    // overwritten. A, B, A, C becomes A, B, C.
    std::size_t kept = 0;
    for (CQWObject* object : objects)
        if (seen.insert(object).second) objects[kept++] = object;
    objects.resize(kept);
}

// The faults are looked at only when the boundary check returned 0. That includes a missing or
// empty boundary layer, which shows its message and still returns 0.
int COvTraceAdapter::CheckBorder() {
    const int result = CheckBoundaries();
    if (result) return result;
    return CheckFaults();
}

int COvTraceAdapter::FaultPolygonSmt() { return StandardiseFaults(); }

// Flattens the layer's polylines as closed outlines and tests them in two steps: crossings first,
// with themselves or one another, and nesting only when no crossing turned up. Sound boundaries
// are passed over in silence, as no message is set.
int COvTraceAdapter::CheckBoundaries() {
    const char* message = nullptr;
    int result = 0;
    {
        auto lock = m_pMapFile ? m_pMapFile->Lock() : std::unique_lock<std::recursive_mutex>();
        CQWLayer* layer = CheckedLayer(ActiveMap(), m_strBoundaryLayer, true, kNoBoundaryLayer, kNoBoundary, message);
        if (layer) {
            struct Boundary {
                CQWObject* object;
                std::vector<QWPOINT> points;
            };
            std::vector<Boundary> boundaries;
            std::vector<BOX> boxes;
            std::vector<CQWObject*> culprits;
            CFaultBorderCheck check;
            for (int i = 0; i < layer->GetObjectCount(); ++i) {
                CQWObject* object = layer->GetObjectG(i);
                if (!object->IsKindOf(RUNTIME_CLASS(CQWObjectPolyline))) continue;
                std::vector<QWPOINT> points;
                // A refused outline gets neither a box nor an entry, so `boxes` and `boundaries`
                // stay parallel and a pair's indexes fit both.
                if (!BoundaryObjectToPoints(object, points, 1)) continue;
                if (check.IntersectToSelf(points, 1)) culprits.push_back(object);
                boxes.emplace_back().Add(points);
                boundaries.push_back({object, std::move(points)});
            }
            const std::vector<std::pair<int, int>> pairs = TouchingPairs(boxes);
            for (auto [i, j] : pairs)
                if (check.IntersectToOther(boundaries[i].points, boundaries[j].points)) {
                    culprits.push_back(boundaries[i].object);
                    culprits.push_back(boundaries[j].object);
                }
            if (!culprits.empty()) {
                message = kBoundariesCross;
            } else {
                // Containment is tested one way at a time, so each pair is asked in both
                // directions; either answer marks both objects.
                for (auto [i, j] : pairs)
                    if (check.IncludeOther(boundaries[i].points, boundaries[j].points) ||
                        check.IncludeOther(boundaries[j].points, boundaries[i].points)) {
                        culprits.push_back(boundaries[i].object);
                        culprits.push_back(boundaries[j].object);
                    }
                if (!culprits.empty()) message = kBoundariesNested;
            }
            if (!culprits.empty()) {
                layer->SetSelectedObject(culprits);
                result = 1;
            }
        }
    }
    if (message) AfxMessageBox(message, MB_OK);
    return result;
}

namespace {

// One entry of the line list: a fault polyline or a normal-fault ring.
struct FAULTLINE {
    CQWObject* object;
    std::vector<QWPOINT> points;
    int closed;
    // Such a ring is left out of the self-crossing test, because joining alone can make it cross:
    // walls (0,0)-(10,0) and (0,1)-(10,1) give a ring whose edge (10,0)-(0,1) meets its closing
    // edge at (5,0.5).
    bool normalRing;  // the two walls of a normal fault, joined
};

struct REVERSEFAULT {
    CQWObject* object;
    std::vector<QWPOINT> hanging;
    std::vector<QWPOINT> other;
};

}  // namespace

// Parses the layer into fault lines and reverse faults, then runs up to three stages:
// self-crossing, overlap, containment. A later stage runs only while no message is set, so the
// user sees one kind of problem at a time with its objects selected. 0 comes back for sound faults
// but also when there was nothing to check.
int COvTraceAdapter::CheckFaults() {
    const char* message = nullptr;
    int result = 0;
    {
        auto lock = m_pMapFile ? m_pMapFile->Lock() : std::unique_lock<std::recursive_mutex>();
        CQWLayer* layer = CheckedLayer(ActiveMap(), m_strFaultLayer, true, kNoFaultLayer, kNoFault, message);
        if (!layer) {
            lock = {};
            AfxMessageBox(message, MB_OK);
            return 0;
        }

        LocalProgress progress;
        const int count = layer->GetObjectCount();
        progress->Start(count, 1, "断层解析");
        std::vector<FAULTLINE> lines;
        std::vector<REVERSEFAULT> reverse;
        for (int c = 0; c < count; ++c) {
            progress->SetPos(c + 1, "");
            CQWObject* object = layer->GetObjectG(c);
            if (object->IsKindOf(RUNTIME_CLASS(CQWObjectPolyline))) {
                auto* line = static_cast<CQWObjectPolyline*>(object);
                std::vector<QWPOINT> points;
                if (FaultLineToPoints(line, points, line->GetClose()))
                    lines.push_back({object, std::move(points), line->GetClose() ? 1 : 0, false});
                continue;
            }
            FAULTBLOCKWALLS walls;
            if (!GetFaultBlockWalls(object, walls)) continue;
            std::vector<QWPOINT> points0, points1;
            // Same rules as in LoadFaultLayer: the walls are open lines, a block that loses a wall
            // is skipped, and wall 1 is the hanging one unless wall 0 has that type name.
            if (!FaultLineToPoints(walls.wall0, points0, 0) || !FaultLineToPoints(walls.wall1, points1, 0)) continue;
            if (walls.normal)
                lines.push_back({object, JoinedRing(points0, points1), 1, true});
            else if (walls.wall0->GetTypeName() == "上盘")
                reverse.push_back({object, std::move(points0), std::move(points1)});
            else
                reverse.push_back({object, std::move(points1), std::move(points0)});
        }
        progress->SetText("断层解析完毕");
        if (lines.empty() && reverse.empty()) {
            // Nothing gave an outline: saying the check found nothing would be untrue.
            progress.Close();
            lock = {};
            AfxMessageBox(kNoFault, MB_OK);
            return 0;
        }

        const int nLines = static_cast<int>(lines.size()), nReverse = static_cast<int>(reverse.size());
        // Three stages of one step per fault: 4 lines and 2 reverse faults make 18 steps, 6 to a
        // stage. A skipped stage leaves its steps untaken.
        progress->Start(3 * (nLines + nReverse), 1, "断层检测");
        CFaultBorderCheck check;
        std::vector<CQWObject*> culprits;
        auto stepAll = [&] {
            for (int k = 0; k < nLines + nReverse; ++k) progress->Step(1);
        };

        // Self-crossing.
        for (const FAULTLINE& line : lines)
            if (!line.normalRing && check.IntersectToSelf(line.points, line.closed)) culprits.push_back(line.object);
        // Each wall is tested alone and then against the other, where a meeting at the tips is
        // allowed.
        for (const REVERSEFAULT& r : reverse)
            if (check.IntersectToSelf(r.hanging, 0) || check.IntersectToSelf(r.other, 0) ||
                WallsCross(r.hanging, r.other))
                culprits.push_back(r.object);
        stepAll();
        if (!culprits.empty()) message = kFaultsCrossThemselves;

        // Boxes of the lines, then of the reverse faults (both walls): pairs apart are skipped.
        std::vector<BOX> boxes(lines.size() + reverse.size());
        // Lines take the places 0 to nLines - 1 and reverse faults follow, so with 3 lines the box
        // of reverse fault 1 is at 4.
        for (int i = 0; i < nLines; ++i) boxes[i].Add(lines[i].points);
        for (int n = 0; n < nReverse; ++n) {
            boxes[nLines + n].Add(reverse[n].hanging);
            boxes[nLines + n].Add(reverse[n].other);
        }
        std::vector<std::pair<int, int>> pairs;
        if (!message) pairs = TouchingPairs(boxes);
        // The pairs of each kind keep the order of the loops over them.
        auto forPairs = [&](auto&& lineLine, auto&& lineReverse, auto&& reverseReverse) {
            for (auto [i, j] : pairs)
                if (j < nLines) lineLine(i, j);
            for (auto [i, j] : pairs)
                if (i < nLines && j >= nLines) lineReverse(i, j - nLines);
            for (auto [i, j] : pairs)
                if (i >= nLines) reverseReverse(i - nLines, j - nLines);
        };

        if (!message) {
            forPairs(
                [&](int i, int j) {
                    if (check.EqualToOther(lines[i].points, lines[i].closed, lines[j].points, lines[j].closed)) {
                        culprits.push_back(lines[i].object);
                        culprits.push_back(lines[j].object);
                    }
                },
                [&](int i, int n) {
                    const FAULTLINE& line = lines[i];
                    if (check.EqualToOther(reverse[n].other, 0, line.points, line.closed) ||
                        check.EqualToOther(reverse[n].hanging, 0, line.points, line.closed)) {
                        culprits.push_back(reverse[n].object);
                        culprits.push_back(line.object);
                    }
                },
                [&](int n, int m) {
                    const REVERSEFAULT &a = reverse[n], &b = reverse[m];
                    // All four combinations are needed, because the same course can be the hanging
                    // wall of one fault and the other wall of the next.
                    if (check.EqualToOther(a.other, 0, b.other, 0) || check.EqualToOther(a.other, 0, b.hanging, 0) ||
                        check.EqualToOther(a.hanging, 0, b.other, 0) ||
                        check.EqualToOther(a.hanging, 0, b.hanging, 0)) {
                        culprits.push_back(a.object);
                        culprits.push_back(b.object);
                    }
                });
            stepAll();
            if (!culprits.empty()) message = kFaultsOverlap;
        }

        if (!message) {
            // Containment needs closed outlines, so the walls of each reverse fault are joined for
            // this stage. Ring n belongs to reverse[n].
            std::vector<std::vector<QWPOINT>> rings;
            rings.reserve(reverse.size());
            for (const REVERSEFAULT& r : reverse) rings.push_back(JoinedRing(r.hanging, r.other));
            forPairs(
                [&](int i, int j) {
                    const FAULTLINE &a = lines[i], &b = lines[j];
                    // Only a closed line can hold another, so two open lines leave `hit` false. An
                    // open line can be held but is not tried as the holder.
                    bool hit = false;
                    if (a.closed && b.closed)
                        hit = check.IncludeOther(a.points, b.points) || check.IncludeOther(b.points, a.points);
                    else if (b.closed)
                        hit = check.IncludeOther(b.points, a.points);
                    else if (a.closed)
                        hit = check.IncludeOther(a.points, b.points);
                    if (hit) {
                        culprits.push_back(a.object);
                        culprits.push_back(b.object);
                    }
                },
                [&](int i, int n) {
                    const FAULTLINE& line = lines[i];
                    if (check.IncludeOther(rings[n], line.points) ||
                        (line.closed && check.IncludeOther(line.points, rings[n]))) {
                        culprits.push_back(line.object);
                        culprits.push_back(reverse[n].object);
                    }
                },
                [&](int n, int m) {
                    if (check.IncludeOther(rings[n], rings[m]) || check.IncludeOther(rings[m], rings[n])) {
                        culprits.push_back(reverse[n].object);
                        culprits.push_back(reverse[m].object);
                    }
                });
            stepAll();
            if (!culprits.empty()) message = kFaultsContain;
        }

        if (message) {
            // A fault that clashes with several others was added once per pair; the selection
            // should name it once.
            RemoveDuplicates(culprits);
            layer->SetSelectedObject(culprits);
            result = 1;
        } else {
            progress->SetText("检测完毕");
            message = kFaultsSound;
        }
    }
    // By now the block has closed the progress window and then freed the lock, in that order, as
    // the window was made later.
    AfxMessageBox(message, MB_OK);
    return result;
}

// Rebuilds the fault polylines from their standard forms: the loop deletes each old line that has
// a replacement and gathers the new ones, which join the layer afterwards. Fault blocks are left
// alone.
int COvTraceAdapter::StandardiseFaults() {
    const char* message = nullptr;
    {
        auto lock = m_pMapFile ? m_pMapFile->Lock() : std::unique_lock<std::recursive_mutex>();
        CQWLayer* layer = CheckedLayer(ActiveMap(), m_strFaultLayer, false, kNoFaultLayer, kNoFault, message);
        if (layer) {
            // New outlines must stay as they are drawn: a smoothing layer would round them.
            layer->SetSmooth(0);
            LocalProgress progress;
            const int count = layer->GetObjectCount();
            progress->Start(count, 1, "断层处理");
            CFaultBorderCheck check;
            // New lines wait here until the loop is over, so that it neither meets them nor finds
            // its indexes shifted by them.
            std::vector<std::unique_ptr<CQWObjectPolyline>> made;
            // The replacement keeps the fault's name, type and pen: they are the user's, and
            // the outline is all that standardising changes.
            auto newLine = [&](const CQWObjectPolyline& from, const CQWPolygon& polygon, int closed) {
                std::unique_ptr<CQWObjectPolyline> line(
                    static_cast<CQWObjectPolyline*>(AfxGetObjectFactory()->CreateObject("CQWObjectPolyline")));
                line->SetName(from.GetName());
                line->SetTypeName(from.GetTypeName());
                line->SetLogPen(from.GetLogPen());
                line->SetLayer(layer);
                line->AddPoint(polygon.GetPointArray(), polygon.GetPointCount());
                line->NoSmoothLine();
                line->SetClose(closed);
                made.push_back(std::move(line));
            };
            // Runs from the last object to the first, so that a deletion does not shift the
            // objects still to come: removing 4 leaves 0 to 3 where they were. `number` only
            // counts up for the progress display.
            for (int c = count - 1, number = 1; c >= 0; --c, ++number) {
                progress->SetPos(number, "断层处理");
                CQWObject* object = layer->GetObjectG(c);
                if (!object->IsKindOf(RUNTIME_CLASS(CQWObjectPolyline))) continue;
                auto* line = static_cast<CQWObjectPolyline*>(object);
                std::vector<QWPOINT> points;
                if (!FaultLineToPoints(line, points, line->GetClose())) {
                    // Thins to a single point: no fault at all.
                    layer->DeleteObject(c);
                    continue;
                }
                // A line that nothing replaces keeps its place: a 2- or 3-point fault is a
                // fault all the same, and deleting it would lose it.
                bool replaced = false;
                if (line->GetClose()) {
                    QWPolygonArray polygons;
                    if (check.StandPolygonFault(points, polygons)) {
                        for (const auto& polygon : polygons) newLine(*line, *polygon, 1);
                        // Success with an empty list is no replacement, so the old line is kept.
                        replaced = !polygons.empty();
                    }
                } else {
                    CQWPolygon polygon;
                    if (check.StandPolylneFault(points, polygon)) {
                        newLine(*line, polygon, 0);
                        replaced = true;
                    }
                }
                // Comes last, because newLine reads the name, type and pen from the line deleted
                // here.
                if (replaced) layer->DeleteObject(c);
            }
            progress->SetText("断层处理");
            progress.Close();
            // Ownership passes to the layer. The lines go in as they were made, so replacements
            // for the highest old index come first.
            for (auto& line : made) layer->AddObject(std::move(line));
        }
    }
    if (message) AfxMessageBox(message, MB_OK);
    return 0;
}

// Translates the library's fault numbers into map objects: a number is first shifted past the
// barriers, then looked up in m_faultIndexes, which gives the object's place on the fault layer.
void COvTraceAdapter::SelectReportedFaults() {
    bool barrierRefused = false;
    {
        CQWMap* map = ActiveMap();
        auto lock = m_pMapFile ? m_pMapFile->Lock() : std::unique_lock<std::recursive_mutex>();
        if (map) map->SetSelectedLayer(m_strFaultLayer);
        CQWLayer* layer = map ? map->GetLayer(m_strFaultLayer) : nullptr;
        CProgressMess* progress = m_pTracerUser ? m_pTracerUser->GetProgress() : nullptr;
        if (!layer || layer->GetObjectCount() == 0 || !progress) return;
        std::vector<CQWObject*> selected;
        // The codes and indexes are parallel lists; taking the shorter length keeps both reads in
        // range.
        const std::size_t problems = std::min(progress->m_problemCodes.size(), progress->m_problemIndexes.size());
        for (std::size_t k = 0; k < problems; ++k) {
            if (progress->m_problemCodes[k] != kProblemFault) continue;
            // The library counts over the whole fault input, whose head holds the barriers.
            const long long index = static_cast<long long>(progress->m_problemIndexes[k]) - m_barrierCount;
            // With 3 barriers, reported index 1 becomes -2 and is a barrier, while 5 becomes 2 and
            // is the third fault entry. The signed type is needed for the first case.
            if (index < 0) {
                barrierRefused = true;
                continue;
            }
            // The upper end takes in the reverse faults as well, since LoadFaultLayer appended
            // their indexes to the same list.
            if (index >= static_cast<long long>(m_faultIndexes.size())) continue;
            const int layerIndex = m_faultIndexes[static_cast<std::size_t>(index)];
            // The map may have changed since the run: an index past its objects names nothing.
            if (layerIndex < 0 || layerIndex >= layer->GetObjectCount()) continue;
            selected.push_back(layer->GetObjectG(layerIndex));
        }
        // A normal block can have several outlines in the fault input and each may be reported, so
        // one object can turn up more than once.
        RemoveDuplicates(selected);
        layer->SetSelectedObject(selected);
    }
    if (barrierRefused) AfxMessageBox(kBarrierRefused, MB_OK);
}

// ---- the host's entries ----------------------------------------------------------------

int CScatteredData::CheckBorder() {
    // The adapter is null while its worker runs, and the message has then been shown. The 0
    // returned in that case does not mean that the borders are sound.
    COvTraceAdapter* adapter = SetUpOvTraceAdapter(*this, true);
    return adapter ? adapter->CheckBorder() : 0;
}

int CScatteredData::FaultPolygonSmt() {
    // The data set keeps its content here, unlike in the check, as standardising changes only the
    // map's fault layer.
    COvTraceAdapter* adapter = SetUpOvTraceAdapter(*this, false);
    return adapter ? adapter->FaultPolygonSmt() : 0;
}
