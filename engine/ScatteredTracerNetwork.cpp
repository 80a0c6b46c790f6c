// Building the network: data points and boundary polylines through the triangulation
// adapter, output points back into the data set, edges with their neighbours or the
// boundary line they lie on, and the positions of their ends along that line.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/ProgressGuard.h"
#include "engine/ScatteredTracer.h"
#include "engine/TriAdapter.h"
#include "model/PointHashGrid.h"
#include "model/ScatteredData.h"
#include "platform/framework/Exceptions.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/MapLine.h"
#include "platform/style/GraphUtility.h"
#include "platform/ui/MessageBox.h"

namespace {

bool UsableCoordinate(double x, double y) {
    return x != NO_VALUE && y != NO_VALUE && std::isfinite(x) && std::isfinite(y);
}

// Exact-coordinate key; +0.0 folds -0.0 into 0.0 so that the key agrees with ==.
struct CoordKey {
    std::uint64_t x, y;
    bool operator==(const CoordKey&) const = default;
};
CoordKey KeyOf(double x, double y) {
    return {std::bit_cast<std::uint64_t>(x + 0.0), std::bit_cast<std::uint64_t>(y + 0.0)};
}
struct CoordKeyHash {
    std::size_t operator()(const CoordKey& k) const {
        std::uint64_t h = k.x * 0x9E3779B97F4A7C15ull;
        h ^= (k.y + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2));
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
};

// Exact look-up of data points by coordinates, kept in step with every point that the
// network building adds or moves, so that it answers as a scan of the data set would.
// Points sit in a hash grid (a million small lists in a hash map cost more than the
// triangulation); coordinates too large for it go to a map of their own.
class ExactPointIndex {
public:
    explicit ExactPointIndex(const CScatteredData& data) {
        const CScatteredPoint* pts = data.GetPointBuf();
        const auto count = static_cast<std::size_t>(data.GetDataCount());
        m_keys.reserve(count);
        m_valid.reserve(count);
        m_grid.Reserve(count);
        for (int i = 0; i < data.GetDataCount(); ++i) {
            m_keys.push_back(KeyOf(pts[i].x, pts[i].y));
            m_valid.push_back(pts[i].kind != 0);
            if (m_valid.back()) Add(i, pts[i].x, pts[i].y);
        }
    }
    // First valid point with exactly these coordinates, -1 when none.
    int Find(double x, double y) const {
        const CoordKey key = KeyOf(x, y);
        if (CPointHashGrid::Indexable(x, y))
            return m_grid.FindLowestWithin(x, y, 0, [&](int row) {
                return m_valid[static_cast<std::size_t>(row)] && m_keys[static_cast<std::size_t>(row)] == key;
            });
        auto it = m_far.find(key);
        return it == m_far.end() || it->second.empty() ? -1 : it->second.front();
    }
    // Point `row` now sits at (x, y) (added, or merged into and moved).
    void Update(int row, double x, double y) {
        const auto r = static_cast<std::size_t>(row);
        if (r < m_keys.size() && m_valid[r] && m_keys[r] == KeyOf(x, y)) return;  // already there
        if (r < m_keys.size()) {
            if (m_valid[r]) Drop(row);
        } else {
            m_keys.resize(r + 1, KeyOf(NO_VALUE, NO_VALUE));
            m_valid.resize(r + 1, false);
            m_where.resize(r + 1, FLOATPOINT(NO_VALUE, NO_VALUE));
        }
        m_keys[r] = KeyOf(x, y);
        m_valid[r] = true;
        Add(row, x, y);
    }

private:
    void Add(int row, double x, double y) {
        const auto r = static_cast<std::size_t>(row);
        if (m_where.size() <= r) m_where.resize(r + 1, FLOATPOINT(NO_VALUE, NO_VALUE));
        m_where[r] = FLOATPOINT(x, y);
        if (CPointHashGrid::Indexable(x, y)) {
            m_grid.Insert(row, x, y);
            return;
        }
        auto& rows = m_far[m_keys[r]];
        rows.insert(std::lower_bound(rows.begin(), rows.end(), row), row);
    }
    void Drop(int row) {
        const FLOATPOINT at = m_where[static_cast<std::size_t>(row)];
        if (CPointHashGrid::Indexable(at.x, at.y)) {
            m_grid.Remove(row, at.x, at.y);
            return;
        }
        auto& rows = m_far[m_keys[static_cast<std::size_t>(row)]];
        rows.erase(std::find(rows.begin(), rows.end(), row));
    }

    std::vector<CoordKey> m_keys;
    std::vector<bool> m_valid;
    std::vector<FLOATPOINT> m_where;  // where each indexed row was put
    CPointHashGrid m_grid{1.0};       // exact matches share a cell; the size only spreads them
    std::unordered_map<CoordKey, std::vector<int>, CoordKeyHash> m_far;
};

// A boundary polyline of the polygon layer as the network sees it.
struct BorderLine {
    CQWObjectPolyline* line = nullptr;
    bool closed = false;  // converted as a closed ring (outer boundaries always are)
    int nodeCount = 0;
    std::vector<FLOATPOINT> points;
    std::vector<double> positions;
    std::unordered_map<CoordKey, int, CoordKeyHash> firstIndex;

    int Find(FLOATPOINT p) const {
        auto it = firstIndex.find(KeyOf(p.x, p.y));
        return it == firstIndex.end() ? -1 : it->second;
    }
};

double ClampFraction(double f) {
    if (!(f > 0)) return 0.000001;
    if (f >= 1) return 0.999999;
    return f;
}

double Distance(FLOATPOINT a, FLOATPOINT b) { return CGraphUtility::TwoPointDistance(a, b); }

double SegmentDistance(FLOATPOINT a, FLOATPOINT b, FLOATPOINT p) {
    FLOATPOINT foot;
    return CGraphUtility::GetPointAndLineDistance(a, b, p, foot);
}

bool InBox(FLOATPOINT a, FLOATPOINT b, FLOATPOINT p) {
    return p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) && p.y >= std::min(a.y, b.y) &&
           p.y <= std::max(a.y, b.y);
}

// Position of a point on the stretch F→W of the line, for a point that lies between its ends.
double PositionOnSegment(const BorderLine& b, int f, int w, FLOATPOINT p) {
    const double top = w == 0 ? std::floor(b.positions[static_cast<std::size_t>(f)]) + 1
                              : b.positions[static_cast<std::size_t>(w)];
    const FLOATPOINT pf = b.points[static_cast<std::size_t>(f)];
    const double len = Distance(b.points[static_cast<std::size_t>(w)], pf);
    const double frac = ClampFraction(len > 0 ? Distance(p, pf) / len : 0.0);
    const double base = b.positions[static_cast<std::size_t>(f)];
    return base + frac * (top - base);
}

// The end of an edge that is not a converted point, next to the end at converted point r:
// on the stretch before r or after it, whichever holds it.
double PositionNextTo(const BorderLine& b, int r, FLOATPOINT p) {
    const int n = static_cast<int>(b.points.size());
    const double missing = HUGE_VAL;
    auto distanceTo = [&](int f, int w) {
        if (f < 0 || w < 0) return missing;
        const FLOATPOINT a = b.points[static_cast<std::size_t>(f)], c = b.points[static_cast<std::size_t>(w)];
        return InBox(a, c, p) ? SegmentDistance(a, c, p) : static_cast<double>(NO_VALUE);
    };
    const int beforeF = r > 0 ? r - 1 : (b.closed ? n - 1 : -1);
    const int afterW = r + 1 < n ? r + 1 : (b.closed ? 0 : -1);
    double before = distanceTo(beforeF, beforeF < 0 ? -1 : r);
    double after = distanceTo(afterW < 0 ? -1 : r, afterW);
    if (before == NO_VALUE && after == NO_VALUE) {
        // Outside both boxes (rounding off a slanted stretch): the nearer stretch holds it.
        if (beforeF >= 0)
            before = SegmentDistance(b.points[static_cast<std::size_t>(beforeF)], b.points[static_cast<std::size_t>(r)], p);
        if (afterW >= 0)
            after = SegmentDistance(b.points[static_cast<std::size_t>(r)], b.points[static_cast<std::size_t>(afterW)], p);
    }
    if (after > before) return PositionOnSegment(b, beforeF, r, p);
    return PositionOnSegment(b, r, afterW, p);
}

// Positions of the edge ends s and e along the line.
void EdgePositions(const BorderLine& b, FLOATPOINT s, FLOATPOINT e, double& sPos, double& ePos) {
    const int n = static_cast<int>(b.points.size());
    const int r = b.Find(s), q = b.Find(e);
    if (r >= 0 && q >= 0) {
        sPos = b.positions[static_cast<std::size_t>(r)];
        ePos = b.positions[static_cast<std::size_t>(q)];
    } else if (r < 0 && q < 0) {
        const int stretches = b.closed ? n : n - 1;
        int f = 0;
        double best = HUGE_VAL;
        for (int i = 0; i < stretches; ++i) {
            const FLOATPOINT a = b.points[static_cast<std::size_t>(i)];
            const FLOATPOINT c = b.points[static_cast<std::size_t>((i + 1) % n)];
            const double d = SegmentDistance(a, c, s) + SegmentDistance(a, c, e);
            if (d < best) {
                best = d;
                f = i;
            }
        }
        const int w = (f + 1) % n;
        sPos = PositionOnSegment(b, f, w, s);
        ePos = PositionOnSegment(b, f, w, e);
    } else if (r >= 0) {
        sPos = b.positions[static_cast<std::size_t>(r)];
        ePos = PositionNextTo(b, r, e);
    } else {
        ePos = b.positions[static_cast<std::size_t>(q)];
        sPos = PositionNextTo(b, q, s);
    }
    if (b.closed) {
        // The closing node of a ring is written as the node count when reached from beyond node 1.
        if (ePos == 0 && sPos > 1) ePos = b.nodeCount;
        else if (sPos == 0 && ePos > 1) sPos = b.nodeCount;
    }
}

}  // namespace

const char* CScatteredTracer::GetTriangulationSwitches(int precision) {
    switch (precision) {
        case -1: return "pzn";
        case 0: return "pznq10.0";
        case 1: return "pznq15.0";
        default: return "pznq20.7";
    }
}

int CScatteredTracer::CreateTriangle(int precision) {
    NETWORKBUILD build;
    build.switches = GetTriangulationSwitches(precision);
    return BuildNetwork(build);
}

int CScatteredTracer::BuildNetwork(const NETWORKBUILD& build) {
    m_triangles.clear();
    // Cells name triangles of the network they were cut in.
    m_cells.clear();
    m_firstCell.clear();
    if (!m_pData) return 0;
    CTracerProgress progress(m_showProgress != 0);
    progress.Start("生成网格......", 100);
    progress.SetPos(20);

    CTriAdapter adapter;
    std::vector<int> inputRows;  // the data row of each scattered point handed over; -1 for none
    if (build.input) {
        adapter.AddScatteredPoints(*build.input);
        inputRows.assign(build.input->size(), -1);
    } else {
        const CScatteredData& data = *m_pData;
        const CScatteredPoint* pts = data.GetPointBuf();
        std::vector<REAL_POINT> input;
        input.reserve(static_cast<std::size_t>(data.GetDataCount()));
        inputRows.reserve(static_cast<std::size_t>(data.GetDataCount()));
        for (int i = 0; i < data.GetDataCount(); ++i)
            if (pts[i].IsValidPoint() && UsableCoordinate(pts[i].x, pts[i].y) &&
                !(build.skipAppendedPoints && pts[i].IsAppendedPoint())) {
                input.push_back(REAL_POINT{-1, pts[i].x, pts[i].y});
                inputRows.push_back(i);
            }
        adapter.AddScatteredPoints(input);
    }

    const double step = build.flattenStep > 0 ? build.flattenStep : CalculateCellWidth();
    std::vector<BorderLine> lines;
    std::unordered_map<int, std::size_t> lineOfId;
    if (m_pContourPolygonLayer) {
        CQWLayer* layer = m_pContourPolygonLayer;
        for (int i = 0; i < layer->GetObjectCount(); ++i) {
            auto* line = dynamic_cast<CQWObjectPolyline*>(layer->GetObjectG(i));
            if (!line) continue;
            const bool outer = line->GetTypeName() == OUT_BORDER_TYPE_NAME;
            if (!outer && line->GetTypeName() != INNER_BORDER_TYPE_NAME) continue;

            if (build.quietBorders && (line->GetNodeCount() < 2 || ((outer || line->GetClose()) && line->GetNodeCount() == 2)))
                continue;
            BorderLine b;
            b.line = line;
            // An outer boundary is triangulated as a ring, so its positions run round it too.
            b.closed = outer || line->GetClose();
            b.nodeCount = line->GetNodeCount();
            std::vector<FLOATPOINT> converted;
            std::vector<double> positions;
            CGraphUtility::ConvertBezierToPolylineAutoStep(line->GetPointBuffer(), line->GetNodeCount(),
                                                           b.closed ? 1 : 0, converted, step, &positions);
            for (std::size_t k = 0; k < converted.size(); ++k) {
                if (!UsableCoordinate(converted[k].x, converted[k].y)) continue;
                b.points.push_back(converted[k]);
                b.positions.push_back(positions[k]);
            }
            if (b.points.size() < 2) continue;

            std::vector<REAL_POINT> pts;
            pts.reserve(b.points.size());
            for (const FLOATPOINT& p : b.points) pts.push_back(REAL_POINT{-1, p.x, p.y});
            int id;
            if (outer) {
                id = adapter.AddOutBorder(pts);
            } else if (line->GetClose()) {
                id = adapter.AddInnerBorder(pts);
                if (id < 0 && !build.quietRefusedHoles && !build.quietBorders) {
                    const CQWLayer* owner = line->GetLayer();
                    AfxMessageBox(line->GetTypeName() + line->GetName() + (owner ? owner->GetName() : std::string()),
                                  MB_OK);
                }
            } else {
                id = adapter.AddInnerLine(pts);
            }
            if (id < 0) continue;
            for (std::size_t k = b.points.size(); k-- > 0;)
                b.firstIndex[KeyOf(b.points[k].x, b.points[k].y)] = static_cast<int>(k);
            lineOfId[id] = lines.size();
            lines.push_back(std::move(b));
        }
    }

    // Lines that only place points: their ids, by line.
    std::unordered_map<int, int> freeLineOfId;
    for (std::size_t l = 0; l < build.freeLines.size(); ++l) {
        const int id = adapter.AddInnerLine(build.freeLines[l]);
        if (id >= 0) freeLineOfId[id] = static_cast<int>(l);
    }

    // A triangulation that keeps nothing is reported to the caller, not passed off as a network.
    if (!adapter.Triangulate(build.switches)) return 0;

    const std::vector<REAL_POINT>& outPoints = *adapter.GetPointArray();
    const std::vector<int>& origins = adapter.GetInputOrigins();
    std::vector<int> dataIndex(outPoints.size(), -1);
    {
        // Triangle hands the input points back first, in order. A kept scattered point is
        // the first valid row at its coordinates (a lower row there would have been kept
        // instead), so it names its own row while that row still sits there; the exact
        // index is made only for the points that need it (those Triangle added), from the
        // data set as it then is.
        const CScatteredData& data = *m_pData;
        std::optional<ExactPointIndex> exact;
        for (std::size_t i = 0; i < outPoints.size(); ++i) {
            const REAL_POINT& p = outPoints[i];
            int row = -1;
            auto freeLine = p.marker >= 2 ? freeLineOfId.find(p.marker) : freeLineOfId.end();
            if (freeLine != freeLineOfId.end()) {
                row = build.placeFreeLinePoint(p, freeLine->second);
            } else if (p.marker >= 1) {
                row = m_pData->AddBorderPoint(p.x, p.y);
            } else {
                if (i < origins.size() && origins[i] >= 0) {
                    const int own = inputRows[static_cast<std::size_t>(origins[i])];
                    if (own >= 0) {
                        const CScatteredPoint& q = data.GetPointBuf()[own];
                        if (q.kind != 0 && q.x == p.x && q.y == p.y) row = own;
                    }
                }
                if (row < 0) {
                    if (!exact) exact.emplace(data);
                    row = exact->Find(p.x, p.y);
                    if (row < 0) row = m_pData->AddCellNodePoint(p.x, p.y);
                }
            }
            if (row >= 0 && exact) exact->Update(row, p.x, p.y);
            dataIndex[i] = row;
        }
    }

    int skip = INVALID_POINT_INDEX;
    if (!freeLineOfId.empty()) {
        // Renumbered so that they cut no edge link.
        skip = kFreeLineMarker;
        for (GRID_SEGMENT& s : *adapter.GetSegmentArray())
            if (freeLineOfId.count(s.marker)) s.marker = kFreeLineMarker;
    }
    adapter.BuildBorderNeighbor(skip);
    const std::vector<TRI_RELATION>& tris = *adapter.GetTriangleArray();
    progress.SetMaxValue(static_cast<int>(tris.size()));

    try {
        // Filled as they are made: a second pass over the whole array would double the
        // memory traffic of the largest structure of the run.
        m_triangles.reserve(tris.size());
        // Positions along a line are computed once per edge, in key direction, so both
        // triangles of an edge on an open line carry bit-identical values.
        std::unordered_map<EDGEKEY, std::pair<double, double>> positionCache;
        for (std::size_t t = 0; t < tris.size(); ++t) {
            const TRI_RELATION& rel = tris[t];
            CScatteredTriangle& tri = m_triangles.emplace_back();
            for (int k = 0; k < 3; ++k) tri.SetPointIndex(static_cast<BYTE>(k), dataIndex[static_cast<std::size_t>(rel.corner[k])]);
            for (int k = 0; k < 3; ++k) {
                CScatteredBorder& edge = tri.m_borders[k];
                const int n = rel.neighbour[k];
                if (n >= 0) {
                    const TRI_RELATION& other = tris[static_cast<std::size_t>(n)];
                    const int endCorner = rel.corner[(k + 1) % 3];
                    edge.m_neighbor = n;
                    edge.m_neighborEdge = other.corner[0] == endCorner ? 0 : other.corner[1] == endCorner ? 1 : 2;
                    edge.SetNoBorderBorder();
                    continue;
                }
                edge.m_neighbor = -1;
                auto found = n == INT_MIN ? lineOfId.end() : lineOfId.find(-n);
                if (found == lineOfId.end())
                    throw CInvalidArgException("network edge without neighbour lies on no boundary line");
                const BorderLine& b = lines[found->second];
                edge.m_pBorderLine = b.line;

                const int a0 = rel.corner[k], a1 = rel.corner[(k + 1) % 3];
                const int lo = std::min(a0, a1), hi = std::max(a0, a1);
                EDGEKEY key;
                CalculateEdgeKey(lo, hi, key);  // both sides of an edge find the same first segment
                auto cached = positionCache.find(key);
                if (cached == positionCache.end()) {
                    double loPos, hiPos;
                    const REAL_POINT &pl = outPoints[static_cast<std::size_t>(lo)], &ph = outPoints[static_cast<std::size_t>(hi)];
                    EdgePositions(b, FLOATPOINT(pl.x, pl.y), FLOATPOINT(ph.x, ph.y), loPos, hiPos);
                    cached = positionCache.emplace(key, std::make_pair(loPos, hiPos)).first;
                }
                edge.m_startPosition = a0 == lo ? cached->second.first : cached->second.second;
                edge.m_endPosition = a0 == lo ? cached->second.second : cached->second.first;
            }
            progress.Every10(static_cast<int>(t));
        }
    } catch (...) {
        m_triangles.clear();
        throw;
    }
    adapter.Reset();
    return m_triangles.empty() ? 0 : 1;
}

void CScatteredTracer::CheckTriangleNeighbor() {
    const int count = GetTriangleCount();
    for (int t = 0; t < count; ++t) {
        for (int k = 0; k < 3; ++k) {
            CScatteredBorder& edge = m_triangles[static_cast<std::size_t>(t)].m_borders[k];
            if (!edge.IsValid() || !edge.IsBorderBorder() || edge.m_neighbor < 0) continue;
            const int n = edge.m_neighbor;
            const BYTE f = edge.m_neighborEdge;
            CheckIndex("triangle", n, count);
            CheckIndex("edge", f, 3);
            edge.m_neighbor = -1;
            edge.m_neighborEdge = 0;
            CScatteredBorder& back = m_triangles[static_cast<std::size_t>(n)].m_borders[f];
            back.m_neighbor = -1;
            back.m_neighborEdge = 0;
        }
    }
}

void CScatteredTracer::BuildTriangleNeighbor() {
    // Every unlinked edge by its (start, end); each list in triangle and edge order, so the
    // first still unlinked entry past the triangle is the one a forward scan would find.
    struct DirectedKey {
        int start, end;
        bool operator==(const DirectedKey&) const = default;
    };
    struct DirectedHash {
        std::size_t operator()(const DirectedKey& k) const {
            return std::hash<std::uint64_t>()((static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.start)) << 32) |
                                              static_cast<std::uint32_t>(k.end));
        }
    };
    std::unordered_map<DirectedKey, std::vector<std::pair<int, int>>, DirectedHash> open;
    const int count = GetTriangleCount();
    for (int t = 0; t < count; ++t)
        for (int k = 0; k < 3; ++k) {
            const CScatteredBorder& e = m_triangles[static_cast<std::size_t>(t)].m_borders[k];
            if (e.m_neighbor < 0) open[{e.m_startPoint, e.m_endPoint}].push_back({t, k});
        }
    for (int i = 0; i + 1 < count; ++i) {
        for (int j = 0; j < 3; ++j) {
            CScatteredBorder& e = m_triangles[static_cast<std::size_t>(i)].m_borders[j];
            if (e.m_neighbor >= 0 || e.IsBorderBorder()) continue;
            auto it = open.find({e.m_endPoint, e.m_startPoint});
            if (it == open.end()) continue;
            for (const auto& [k, l] : it->second) {
                if (k <= i) continue;
                CScatteredBorder& other = m_triangles[static_cast<std::size_t>(k)].m_borders[l];
                if (other.m_neighbor >= 0) continue;
                e.m_neighbor = k;
                e.m_neighborEdge = static_cast<BYTE>(l);
                other.m_neighbor = i;
                other.m_neighborEdge = static_cast<BYTE>(j);
                break;
            }
        }
    }
}
