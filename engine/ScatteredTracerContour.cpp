// Contour cells of the network, band polygons merged from them, fills, the tidying of
// contour lines, the area report and the colour legend.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/ScatteredTracer.h"
#include "model/ScatteredData.h"
#include "platform/framework/Exceptions.h"
#include "platform/mapdoc/ColorMark.h"
#include "platform/mapdoc/MapFill.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/MapLine.h"
#include "platform/mapdoc/ObjectFactory.h"
#include "platform/ui/MessageBox.h"

namespace {

// CreateFill stamps this type name on the fills it inserts.
constexpr const char* FILL_TYPE_NAME = "等值线填充";
// CheckLineCloseOrNot picks its polylines by this exact text, so lines stored under another type
// name are left untouched.
constexpr const char* CONTOUR_TYPE_NAME = "等值线";

// Display width of UTF-8 text as the report's columns count it: a character outside
// ASCII (a Chinese character) takes two columns, as it takes two bytes in code page 936.
int DisplayWidth(std::string_view text) {
    // Continuation bytes (10xxxxxx) add nothing and the lead byte adds two for the whole
    // character, so "类型", six bytes long, has width 4.
    int width = 0;
    for (unsigned char c : text)
        if (c < 0x80) ++width;
        else if ((c & 0xC0) != 0x80) width += 2;
    return width;
}

}  // namespace

// Appends a cell to the shared m_cells and hangs it at the end of the triangle's chain, so
// GetCell(triangle, k) counts cells in the order they were made. Chains are linked by index into
// m_cells, and a negative index ends them.
CContourCell* CScatteredTracer::NewCell(int triangle) {
    CheckIndex("triangle", triangle, GetTriangleCount());
    // The heads are sized on first use, with -1 for a triangle without cells. Until then
    // m_firstCell may be shorter than m_triangles, which is why the look-ups below test against
    // its own size.
    if (m_firstCell.size() < m_triangles.size()) m_firstCell.resize(m_triangles.size(), -1);
    const int index = static_cast<int>(m_cells.size());
    m_cells.emplace_back();
    CContourCell& cell = m_cells.back();
    cell.SetScatteredTracer(this);
    // Taken after the resize, which may move the array and would leave an earlier reference
    // dangling.
    int& first = m_firstCell[static_cast<std::size_t>(triangle)];
    if (first < 0) {
        first = index;
    } else {
        // With cells 4 and 9 already on the triangle the head is 4 and 4 leads to 9, so a new cell
        // 12 is linked behind 9 and the head stays as it is.
        int k = first;
        while (m_cells[static_cast<std::size_t>(k)].GetNextCellIndex() >= 0) k = m_cells[static_cast<std::size_t>(k)].GetNextCellIndex();
        m_cells[static_cast<std::size_t>(k)].SetNextCellIndex(index);
    }
    return &cell;
}

int CScatteredTracer::GetCellCount(int triangle) const {
    if (triangle < 0 || static_cast<std::size_t>(triangle) >= m_firstCell.size()) return 0;
    int count = 0;
    for (int k = m_firstCell[static_cast<std::size_t>(triangle)]; k >= 0; k = m_cells[static_cast<std::size_t>(k)].GetNextCellIndex())
        ++count;
    return count;
}

// Counts k down along the chain, so k = 0 gives the first cell made; a k past the end gives null.
CContourCell* CScatteredTracer::GetCell(int triangle, int k) {
    if (triangle < 0 || static_cast<std::size_t>(triangle) >= m_firstCell.size() || k < 0) return nullptr;
    for (int c = m_firstCell[static_cast<std::size_t>(triangle)]; c >= 0; c = m_cells[static_cast<std::size_t>(c)].GetNextCellIndex())
        if (k-- == 0) return &m_cells[static_cast<std::size_t>(c)];
    return nullptr;
}

// Takes one edge key per end, for a stretch whose ends may lie on different edges; the first cell
// in the chain that reports a hit wins.
CContourCell* CScatteredTracer::GetCell(int triangle, EDGEKEY key1, double pos1, EDGEKEY key2, double pos2) {
    if (triangle < 0 || static_cast<std::size_t>(triangle) >= m_firstCell.size()) return nullptr;
    for (int c = m_firstCell[static_cast<std::size_t>(triangle)]; c >= 0; c = m_cells[static_cast<std::size_t>(c)].GetNextCellIndex())
        if (m_cells[static_cast<std::size_t>(c)].SegmentHitTest(key1, pos1, key2, pos2) >= 0) return &m_cells[static_cast<std::size_t>(c)];
    return nullptr;
}

// Both ends lie on the same edge here. The order of head and end matters: GrowRing passes them
// swapped to find the cell on the far side.
CContourCell* CScatteredTracer::GetCell(int triangle, EDGEKEY key, double head, double end) {
    if (triangle < 0 || static_cast<std::size_t>(triangle) >= m_firstCell.size()) return nullptr;
    for (int c = m_firstCell[static_cast<std::size_t>(triangle)]; c >= 0; c = m_cells[static_cast<std::size_t>(c)].GetNextCellIndex())
        if (m_cells[static_cast<std::size_t>(c)].SegmentHitTest(key, head, end) >= 0) return &m_cells[static_cast<std::size_t>(c)];
    return nullptr;
}

// Returns 0 when nothing differs, 1 when only pens or brushes were replaced, and 2 when the steps
// themselves changed. After 2 the cells and polygons are gone and the groups are empty, so cells
// have to be made again before BuildPolygon; after 0 or 1 the polygons are kept.
int CScatteredTracer::SetStepValueArray(const std::vector<CONTOURSTEPVALUE>& steps) {
    // The group count is compared too: ClearContour empties the groups but keeps the step values,
    // and the paint-only path below needs one group for each step.
    bool sameValues = steps.size() == m_stepValues.size() && steps.size() == m_polygonGroups.size();
    // A step is the same step only with the same value, text and connection level: the
    // groups are named after the texts, and the connection reads the levels.
    for (std::size_t i = 0; sameValues && i < steps.size(); ++i)
        sameValues = steps[i].dValue == m_stepValues[i].dValue && steps[i].GetText() == m_stepValues[i].GetText() &&
                     steps[i].byteEnhanceConnection == m_stepValues[i].byteEnhanceConnection;
    if (sameValues) {
        int changed = 0;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            if (!(steps[i].LogPen == m_stepValues[i].LogPen)) {
                m_stepValues[i].LogPen = steps[i].LogPen;
                m_polygonGroups[i]->SetLogPen(&steps[i].LogPen);
                changed = 1;
            }
            if (!(steps[i].LogBrush == m_stepValues[i].LogBrush)) {
                m_stepValues[i].LogBrush = steps[i].LogBrush;
                m_polygonGroups[i]->SetLogBrush(&steps[i].LogBrush);
                changed = 1;
            }
        }
        return changed;
    }
    m_stepValues = steps;
    // Must come before the loop, since it empties the group list. The loop then makes the groups
    // in step order, so that group i belongs to step i.
    ClearContour();
    for (const CONTOURSTEPVALUE& step : m_stepValues) {
        auto group = std::make_unique<CContourPolygonGroup>(m_pData);
        group->SetValue(step.dValue);
        group->SetName(std::string(step.GetText()).c_str());
        group->SetLogPen(&step.LogPen);
        group->SetLogBrush(&step.LogBrush);
        m_polygonGroups.push_back(std::move(group));
    }
    return 2;
}

CContourPolygonGroup* CScatteredTracer::GetPolygonGroup(int index) const {
    CheckIndex("polygon group", index, GetPolygonGroupCount());
    return m_polygonGroups[static_cast<std::size_t>(index)].get();
}

// Compares without a tolerance, so a cell finds its group only if it carries the very value of the
// step. With two equal values the first group is returned.
CContourPolygonGroup* CScatteredTracer::GetPolygonGroupByValue(double value) const {
    for (const auto& g : m_polygonGroups)
        if (g->GetValue() == value) return g.get();
    return nullptr;
}

// Leaves the triangles and the step values alone. The groups come back only through
// SetStepValueArray, and until then BuildPolygon has no group to put a cell in.
void CScatteredTracer::ClearContour() {
    m_polygonGroups.clear();
    m_cells.clear();
    // The chains point into the cells just dropped.
    std::fill(m_firstCell.begin(), m_firstCell.end(), -1);
}

// Merges at most one neighbouring cell into the ring. True means a cell was used up and the ring
// is worth trying again; false means no edge piece leads to a free cell. The call may append rings
// to the polygon and may leave this ring without pieces, which BuildPolygon cleans up.
bool CScatteredTracer::GrowRing(CContourPolygon& polygon, int ringIndex) {
    CPolygonCreatorLine* ring = polygon.GetPolygonCreatorLine(ringIndex);
    // The last edge piece first; a piece whose neighbour cell is missing or taken is passed
    // over, so one odd crossing does not stop the rest of the band from merging.
    for (int j = ring->GetSegmentCount() - 1; j >= 0; --j) {
        const POLYGONCREATORSEGMENT piece = ring->GetSegment(j)->Get();
        // Here index is the triangle and edge its side; both are checked because they subscript
        // arrays on the next line.
        if (piece.type != PCS_EDGE || piece.index < 0 || piece.index >= GetTriangleCount() || piece.edge > 2) continue;
        const CScatteredBorder& edge = m_triangles[static_cast<std::size_t>(piece.index)].m_borders[piece.edge];
        const int n = edge.m_neighbor;
        // An edge on a boundary line has no neighbour, so the band ends there.
        if (n < 0 || n >= GetTriangleCount()) continue;
        EDGEKEY key;
        double head, end;
        CalculateEdgeKeyRange(edge.m_startPoint, edge.m_endPoint, key, head, end);
        // Two adjoining cells run along their common edge in opposite directions, so a piece from
        // 0.2 to 0.7 is sought as 0.7 to 0.2.
        CContourCell* cell = GetCell(n, key, piece.end, piece.head);
        if (!cell || cell->GetFlag()) continue;
        // Flagged before its outline is taken, so that neither a later merge nor the start scan in
        // BuildPolygon uses the cell again. The outline returned belongs to the caller.
        cell->SetFlag();
        std::unique_ptr<CPolygonCreatorLine> other(cell->GetPolygonCreatorLine());
        // The middle of the piece is tested, 0.45 for 0.2 to 0.7, because an end point could
        // equally belong to the adjoining piece.
        const int jr = other->PointInBorder(PCS_EDGE, key, (piece.head + piece.end) / 2);
        if (jr < 0) {
            // The neighbour's ring does not run along the shared piece: keep it as a ring of
            // its own, which fills the same area beside this one.
            polygon.AddPolygonCreatorLine(other.release());
            return true;
        }
        const int count = ring->GetSegmentCount();
        // Turns the ring so that the shared piece comes last and can be dropped, leaving the gap
        // at the end where pieces are appended. With five pieces and j = 2 the order becomes 3, 4,
        // 0, 1, 2, and the last one goes.
        ring->SetSegmentAsHead((j + 1) % count);
        ring->DeleteSegment(count - 1);
        const int otherCount = other->GetSegmentCount();
        std::vector<POLYGONCREATORSEGMENT> appendedEdges;
        // Starts behind the neighbour's own copy of the shared piece and goes once round: with
        // four pieces and jr = 1 it appends 2, 3 and 0. The shared stretch thus vanishes from both
        // outlines.
        for (int i = 1; i < otherCount; ++i) {
            const POLYGONCREATORSEGMENT& p = other->GetSegment((jr + i) % otherCount)->Get();
            if (p.type == PCS_EMPTY) continue;
            if (p.type == PCS_EDGE) appendedEdges.push_back(p);
            const int at = ring->AddSegment(p, 1);
            if (at >= 0) ring->TryCombineSegment(at);
        }
        // Where the merged cell also touches the ring elsewhere, the ring now runs along an
        // edge both ways: it has come round a hole and splits into two rings there.
        std::vector<CPolygonCreatorLine*> rings{ring};
        // Pieces are sought by key and ends, not by index, because combining and splitting shift
        // the indexes. One that was combined into a longer piece no longer matches and is passed
        // over.
        for (const POLYGONCREATORSEGMENT& e : appendedEdges) {
            for (std::size_t r = 0; r < rings.size(); ++r) {
                CPolygonCreatorLine* candidate = rings[r];
                int at = -1;
                for (int i = 0; i < candidate->GetSegmentCount() && at < 0; ++i) {
                    const POLYGONCREATORSEGMENT& s = candidate->GetSegment(i)->Get();
                    if (s.type == PCS_EDGE && s.key == e.key && s.head == e.head && s.end == e.end) at = i;
                }
                if (at < 0) continue;
                if (CPolygonCreatorLine* split = candidate->TrySplitLine(at)) {
                    polygon.AddPolygonCreatorLine(split);
                    // The polygon owns the split-off ring; it is listed here as well because a
                    // later piece may now lie in it.
                    rings.push_back(split);
                }
                break;
            }
        }
        return true;
    }
    return false;
}

// Each pass takes the next unused cell that has a group, grows it into one polygon through
// GrowRing and hands that to the group. Used cells stay flagged, so a second call without new
// cells does not build the same polygons again.
void CScatteredTracer::BuildPolygon() {
    // Cells only ever become used here, so the scan for the next start cell can go on from
    // where the last one was found instead of from the first triangle.
    int t = 0;
    int c = GetTriangleCount() > 0 && !m_firstCell.empty() ? m_firstCell[0] : -1;
    for (;;) {
        CContourCell* start = nullptr;
        CContourPolygonGroup* group = nullptr;
        while (t < GetTriangleCount() && static_cast<std::size_t>(t) < m_firstCell.size()) {
            if (c < 0) {
                if (++t >= GetTriangleCount() || static_cast<std::size_t>(t) >= m_firstCell.size()) break;
                c = m_firstCell[static_cast<std::size_t>(t)];
                continue;
            }
            CContourCell& cell = m_cells[static_cast<std::size_t>(c)];
            // Moved on before the cell is judged, so that skipped cells and the next pass both
            // continue behind it.
            c = cell.GetNextCellIndex();
            if (cell.GetFlag() || cell.GetValue() == NO_VALUE) continue;
            group = GetPolygonGroupByValue(cell.GetValue());
            if (!group) continue;
            start = &cell;
            break;
        }
        if (!start) return;

        auto polygon = std::make_unique<CContourPolygon>(m_pData);
        polygon->SetName(group->GetName().c_str());
        start->SetFlag();
        polygon->AddPolygonCreatorLine(start->GetPolygonCreatorLine());
        int ring = 0;
        // Every merge uses up a cell, so the growth ends.
        while (ring < polygon->GetPolygonCreatorLineCount()) {
            const bool merged = GrowRing(*polygon, ring);
            // Deleting moves the next ring into this index, so the index stays. It also stays
            // after a merge, since the new pieces may open further neighbours; rings appended by
            // GrowRing get their turn when the index reaches them.
            if (polygon->GetPolygonCreatorLine(ring)->GetSegmentCount() == 0) {
                polygon->DeletePolygonCreatorLine(ring);
                continue;
            }
            if (!merged) ++ring;
        }
        if (polygon->GetPolygonCreatorLineCount() > 0) group->AddPolygon(polygon.release());
    }
}

// Makes one fill for each polygon and remembers it for AreaReport. It also rearranges the
// polygons' rings, and it does not remove fills of an earlier call, though those drop out of the
// report.
void CScatteredTracer::CreateFill() {
    m_fillsMade.clear();
    if (!m_pContourPolygonLayer) throw CInvalidArgException("tracer has no contour-polygon layer");
    CQWLayer* layer = m_pContourPolygonLayer;
    for (const auto& group : m_polygonGroups) {
        QWLOGBRUSH brush;
        group->GetLogBrush(&brush);
        for (int p = 0; p < group->GetPolygonCount(); ++p) {
            CContourPolygon* polygon = group->GetPolygon(p);
            CQWObjectFill* fill = AfxGetObjectFactory()->CreateFill();
            fill->SetLayer(layer);
            layer->InsertObject(0, fill);
            fill->SetTypeName(FILL_TYPE_NAME);
            // AreaReport assigns a fill to its step by this name, which SetStepValueArray took
            // from the step's text.
            fill->SetName(group->GetName());
            fill->SetLogBrush(brush);

            // A closed line lying whole in a ring is a ring of its own.
            for (int r = 0; r < polygon->GetPolygonCreatorLineCount(); ++r) {
                CPolygonCreatorLine* ring = polygon->GetPolygonCreatorLine(r);
                if (ring->GetSegmentCount() < 2) continue;
                for (int i = 0; i < ring->GetSegmentCount() && ring->GetSegmentCount() >= 2; ++i) {
                    // A copy, because the piece is still needed after its segment is deleted from
                    // the ring.
                    const POLYGONCREATORSEGMENT piece = ring->GetSegment(i)->Get();
                    if (!piece.IsWholeClosedLine()) continue;
                    auto own = std::make_unique<CPolygonCreatorLine>();
                    own->AddSegment(piece, 1);
                    ring->DeleteSegment(i);
                    // The deletion makes two pieces adjacent, so both sides of the gap are offered
                    // for combining. When piece 0 was deleted, the modulo wraps the side before it
                    // to the last piece.
                    if (i < ring->GetSegmentCount()) ring->TryCombineSegment(i);
                    if (ring->GetSegmentCount() > 0) ring->TryCombineSegment((i - 1 + ring->GetSegmentCount()) % ring->GetSegmentCount());
                    polygon->AddPolygonCreatorLine(own.release());
                    ring = polygon->GetPolygonCreatorLine(r);
                    // Combining may have shifted pieces, so the scan backs up: from i = 5 it
                    // resumes at 4, and from 0 at 0 again.
                    i = std::max(i - 2, -1);
                }
            }
            for (int r = 0; r < polygon->GetPolygonCreatorLineCount(); ++r)
                if (CQWFillBoundary* boundary = polygon->GetPolygonCreatorLine(r)->CreateBoundary(layer))
                    fill->AddBoundary(boundary);
            // A token rather than a pointer, so the report can tell that a fill was deleted in the
            // meantime.
            m_fillsMade.push_back(fill->GetLifeToken());
        }
    }
}

void CScatteredTracer::CheckLineCloseOrNot() {
    if (!m_pContourLineLayer) return;
    CQWLayer* layer = m_pContourLineLayer;
    // Runs backwards because DeleteObject moves the later objects down.
    for (int i = layer->GetObjectCount() - 1; i >= 0; --i) {
        auto* line = dynamic_cast<CQWObjectPolyline*>(layer->GetObjectG(i));
        if (!line || line->GetTypeName() != CONTOUR_TYPE_NAME) continue;
        const int count = line->GetPointCount();
        if (count <= 1) {
            layer->DeleteObject(i);
        } else if (!line->GetClose()) {
            // There are at least two points here, so the first and last nodes are distinct.
            line->NoSmoothNode(0);
            line->NoSmoothNode(count - 1);
        }
    }
}

// Sums areas by matching fill names against step texts. A step without fills still gets a row with
// 0.0000, and steps sharing a text each receive the full sum.
std::string CScatteredTracer::AreaReport() const {
    std::vector<double> sums(m_stepValues.size(), 0.0);
    for (const auto& token : m_fillsMade) {
        const auto* fill = token ? dynamic_cast<const CQWObjectFill*>(*token) : nullptr;
        if (!fill) continue;  // deleted since
        for (std::size_t s = 0; s < m_stepValues.size(); ++s)
            if (m_stepValues[s].GetText() == fill->GetName()) sums[s] += fill->GetArea();
    }
    std::string report = "类型                面积\r\n";
    for (std::size_t s = 0; s < m_stepValues.size(); ++s) {
        std::string text(m_stepValues[s].GetText());
        const int width = DisplayWidth(text);
        // Pads by display width, not bytes: a five-character ASCII text gets 15 spaces. A text of
        // width 20 or more is neither padded nor cut.
        if (width < 20) text.append(static_cast<std::size_t>(20 - width), ' ');
        char number[64];
        std::snprintf(number, sizeof number, "%.4f\r\n", sums[s]);
        report += text + number;
    }
    return report;
}

void CScatteredTracer::CalculateArea() { AfxMessageBox(AreaReport(), MB_OK); }

// Returns 1 when a legend was added, and 0 when there is no layer, nothing with an extent to
// explain, or no legend object could be made.
int CScatteredTracer::CreateColorMark() {
    if (!m_pContourPolygonLayer) return 0;
    CQWLayer* layer = m_pContourPolygonLayer;
    // The extent of what the legend explains: a legend of an earlier run does not count.
    FLOATRECT extent = EmptyMapRect();
    for (int i = 0; i < layer->GetObjectCount(); ++i) {
        const CQWObject* object = layer->GetObjectG(i);
        if (object->IsKindOf(RUNTIME_CLASS(CQWObjectColorMark))) continue;
        const FLOATRECT r = object->GetRect();
        if (!IsEmptyMapRect(r)) WidenRect(extent, r);
    }
    if (IsEmptyMapRect(extent)) return 0;

    auto* mark = dynamic_cast<CQWObjectColorMark*>(AfxGetObjectFactory()->CreateObject("CQWObjectColorMark"));
    if (!mark) return 0;
    mark->SetLayer(layer);
    layer->AddObject(mark);

    CQWPalette palette;
    palette.ClearColorItem();
    palette.SetType(1);
    for (std::size_t s = 0; s < m_stepValues.size(); ++s)
        palette.AddColorItem(std::string(m_stepValues[s].GetText()), m_stepValues[s].dValue, static_cast<int>(s) + 20,
                             m_stepValues[s].LogBrush.lbColor);

    // The sides of the rectangle may come in either order, so right and bottom are picked by size,
    // with y growing upwards.
    const double right = std::max(extent.left, extent.right);
    const double bottom = std::min(extent.top, extent.bottom);
    const double w = std::min(std::fabs(extent.right - extent.left) / 20, 1000.0);
    double h = std::min(std::fabs(extent.top - extent.bottom) / 2, 5000.0);
    // Keeps the legend at least five times as tall as wide. An extent 10000 wide and 2000 high
    // gives w = 500 and h = 1000, raised to 2500.
    if (5 * w >= h) h = 5 * w;
    // Leaves a gap of one legend width beside the extent and sets the lower edges level. In that
    // example the centre lies 750 right of the extent and 1250 above its bottom, and the radii are
    // 250 and 1250.
    mark->SetCenter(FLOATPOINT(right + 1.5 * w, bottom + h / 2));
    mark->SetRadiusA(w / 2);
    mark->SetRadiusB(h / 2);
    mark->SetPalette(palette);
    QWLOGFONT font;
    font.lfMapHeight = static_cast<float>(h / 20);
    mark->SetLogFont(font);
    return 1;
}
