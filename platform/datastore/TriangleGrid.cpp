/*
 * Keeps triangulated networks as lists of regions, shares the regions between copies until one is
 * changed, and turns grids into bytes and back. The non-const accessors go through OwnRegion,
 * which clones a shared region before handing it out; the const ones go through ReadRegion and
 * never clone. SaveToBytes and LoadFromBytes must call Writer and Reader in the same order,
 * because the bytes carry counts but no tags for the parts. The manager guards its list and
 * current index with one mutex, which does not cover the contents of a grid.
 */
#include "platform/datastore/TriangleGrid.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>

#include "platform/framework/Exceptions.h"

// The new grid is free-standing even when the original belongs to a manager, and it gets a mutex
// of its own, since a mutex cannot be copied.
CTriangleGrid::CTriangleGrid(const CTriangleGrid& other) : m_manager(nullptr) { other.CopyTo(this); }

CTriangleGrid& CTriangleGrid::operator=(const CTriangleGrid& other) {
    if (this != &other) other.CopyTo(this);
    return *this;
}

void CTriangleGrid::Clear() {
    m_boundaries.clear();
    m_regions.clear();
    m_reverseFaults.clear();
    m_minValue = FLT_MAX;
    m_maxValue = -FLT_MAX;
}

void CTriangleGrid::CopyTo(CTriangleGrid* target) const {
    if (!target) throw CInvalidArgException("no grid to copy to");
    if (target == this) return;
    target->m_name = m_name;
    target->m_boundaries = m_boundaries;
    // Copies the pointers, not the regions, so the use counts rise above one, which is what tells
    // OwnRegion to clone before a change. Boundaries and reverse faults are copied in full.
    target->m_regions = m_regions;
    target->m_reverseFaults = m_reverseFaults;
    target->m_minValue = m_minValue;
    target->m_maxValue = m_maxValue;
}

void CTriangleGrid::MoveContentFrom(CTriangleGrid& other) {
    m_boundaries = std::move(other.m_boundaries);
    m_regions = std::move(other.m_regions);
    m_reverseFaults = std::move(other.m_reverseFaults);
    m_minValue = other.m_minValue;
    m_maxValue = other.m_maxValue;
}

void CTriangleGrid::TakeFrom(CTriangleGrid& source) {
    // Without this check the Clear at the end would empty the very grid that was meant to receive
    // the content.
    if (&source == this) return;
    m_name = std::move(source.m_name);
    MoveContentFrom(source);
    source.Clear();
}

int CTriangleGrid::AddRegion(GRIDNODES nodes, std::vector<GRIDINDEXLIST> indexLists, GRIDTRIANGLES triangles) {
    m_regions.push_back(std::make_shared<Region>(Region{std::move(nodes), std::move(indexLists), std::move(triangles)}));
    return GetRegionCount() - 1;
}

const CTriangleGrid::Region& CTriangleGrid::ReadRegion(int region) const {
    CheckIndex("grid region", region, GetRegionCount());
    return *m_regions[static_cast<std::size_t>(region)];
}

// The clone replaces the pointer in m_regions, so the other holders keep the old object unchanged.
// A reference fetched before a CopyTo points at what is then a shared region: fetch it anew
// afterwards, or writes through it show up in the copy as well.
CTriangleGrid::Region& CTriangleGrid::OwnRegion(int region) {
    CheckIndex("grid region", region, GetRegionCount());
    std::shared_ptr<Region>& r = m_regions[static_cast<std::size_t>(region)];
    if (r.use_count() > 1) r = std::make_shared<Region>(*r);
    return *r;
}

// Even a mere read through this overload clones a shared region, since the constness of the grid
// decides. Reading code should hold a const CTriangleGrid&.
GRIDNODES& CTriangleGrid::GetNodes(int region) { return OwnRegion(region).nodes; }
const GRIDNODES& CTriangleGrid::GetNodes(int region) const { return ReadRegion(region).nodes; }
std::vector<GRIDINDEXLIST>& CTriangleGrid::GetNodeIndexLists(int region) { return OwnRegion(region).indexLists; }
const std::vector<GRIDINDEXLIST>& CTriangleGrid::GetNodeIndexLists(int region) const {
    return ReadRegion(region).indexLists;
}
GRIDTRIANGLES& CTriangleGrid::GetTriangles(int region) { return OwnRegion(region).triangles; }
const GRIDTRIANGLES& CTriangleGrid::GetTriangles(int region) const { return ReadRegion(region).triangles; }

double CTriangleGrid::GetNodeValue(int region, int node) const {
    const auto& nodes = GetNodes(region);
    CheckIndex("grid node", node, static_cast<long long>(nodes.size()));
    return nodes[static_cast<std::size_t>(node)][2];
}

void CTriangleGrid::SetNodeValue(int region, int node, double value) {
    // The clone comes before the index check, so a bad index can still end the sharing. The stored
    // range is not updated here; call UpdateValueRange after a batch of changes.
    auto& nodes = GetNodes(region);
    CheckIndex("grid node", node, static_cast<long long>(nodes.size()));
    nodes[static_cast<std::size_t>(node)][2] = value;
}

void CTriangleGrid::UpdateValueRange() {
    // Starts from the inverted range so that the first real value replaces both ends: values 5,
    // FLT_MAX and -2 give -2..5. With no real value the inverted pair stays, as after Clear.
    m_minValue = FLT_MAX;
    m_maxValue = -FLT_MAX;
    for (const auto& region : m_regions)
        for (const auto p : region->nodes) {
            if (p[2] == FLT_MAX) continue;
            m_minValue = std::min(m_minValue, p[2]);
            m_maxValue = std::max(m_maxValue, p[2]);
        }
}

bool CTriangleGrid::HasSameContent(const CTriangleGrid& o) const {
    auto sameRegions = [&] {
        if (m_regions.size() != o.m_regions.size()) return false;
        // Grids that share a region hold equal pointers, which settles that pair without walking
        // the nodes; the deep comparison is left for regions that were cloned or built apart.
        for (std::size_t r = 0; r < m_regions.size(); ++r)
            if (m_regions[r] != o.m_regions[r] && !(*m_regions[r] == *o.m_regions[r])) return false;
        return true;
    };
    return m_name == o.m_name && m_boundaries == o.m_boundaries && sameRegions() && m_reverseFaults == o.m_reverseFaults &&
           m_minValue == o.m_minValue && m_maxValue == o.m_maxValue;
}

// Stored form: "ZTG1", then the parts below in order, every count a uint32, every double
// and index an 8-byte little-endian word.
namespace {

constexpr char kMagic[4] = {'Z', 'T', 'G', '1'};

class Writer {
public:
    void Raw(const void* p, std::size_t n) { m_out.append(static_cast<const char*>(p), n); }
    void U32(std::uint32_t v) {
        unsigned char b[4];
        // Lowest byte first, whatever the byte order of the machine: 258 becomes 02 01 00 00.
        for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
        Raw(b, 4);
    }
    void U64(std::uint64_t v) {
        unsigned char b[8];
        for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
        Raw(b, 8);
    }
    void Double(double d) { U64(std::bit_cast<std::uint64_t>(d)); }
    void Count(std::size_t n) { U32(static_cast<std::uint32_t>(n)); }
    void Point(const GRIDPOINT& p) {
        Count(p.size());
        for (double d : p) Double(d);
    }
    void Line(const GRIDLINE& l) {
        Count(l.size());
        for (const auto& p : l) Point(p);
    }
    void Lines(const std::vector<GRIDLINE>& ls) {
        Count(ls.size());
        for (const auto& l : ls) Line(l);
    }
    void Index(const GRIDINDEXLIST& l) {
        Count(l.size());
        // Widening through int64 keeps the sign: -1 becomes eight FF bytes whether long has four
        // bytes or eight, and Reader::Index turns it back into -1.
        for (long v : l) U64(static_cast<std::uint64_t>(static_cast<std::int64_t>(v)));
    }
    void Indexes(const std::vector<GRIDINDEXLIST>& ls) {
        Count(ls.size());
        for (const auto& l : ls) Index(l);
    }
    // Flat records in the form of a list of points or index lists, so the stored bytes do
    // not depend on how the records are kept.
    void Nodes(const GRIDNODES& nodes) {
        Count(nodes.size());
        for (const auto p : nodes) {
            Count(p.size());
            for (double d : p) Double(d);
        }
    }
    void Triangles(const GRIDTRIANGLES& triangles) {
        Count(triangles.size());
        for (const auto t : triangles) {
            Count(t.size());
            for (std::int32_t v : t) U64(static_cast<std::uint64_t>(static_cast<std::int64_t>(v)));
        }
    }
    std::string Take() { return std::move(m_out); }

private:
    std::string m_out;
};

class Reader {
public:
    explicit Reader(std::string_view in) : m_in(in) {}
    void Need(std::size_t n) const {
        // The subtraction cannot wrap while m_pos stays within the input. LoadFromBytes ensures
        // this at the start by checking for four bytes before it sets m_pos to 4, and U32 and U64
        // advance only after this check.
        if (m_in.size() - m_pos < n) throw CFileException("grid data is damaged (ends early)");
    }
    std::uint32_t U32() {
        Need(4);
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(m_in[m_pos + i])) << (8 * i);
        m_pos += 4;
        return v;
    }
    std::uint64_t U64() {
        Need(8);
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(static_cast<unsigned char>(m_in[m_pos + i])) << (8 * i);
        m_pos += 8;
        return v;
    }
    double Double() { return std::bit_cast<double>(U64()); }
    // A count can never promise more elements than bytes remain, so damaged counts cannot
    // make us reserve absurd amounts of memory.
    std::size_t Count(std::size_t minBytesEach) {
        std::size_t n = U32();
        // minBytesEach is the smallest stored size of one element. With 40 bytes left and 8 per
        // element, a count of 5 passes and 6 is refused. Dividing the remainder avoids the
        // overflow that multiplying the count could bring.
        if (minBytesEach && n > (m_in.size() - m_pos) / minBytesEach) throw CFileException("grid data is damaged (bad count)");
        return n;
    }
    GRIDPOINT Point() {
        GRIDPOINT p(Count(8));
        for (auto& d : p) d = Double();
        return p;
    }
    GRIDLINE Line() {
        GRIDLINE l(Count(4));
        for (auto& p : l) p = Point();
        return l;
    }
    std::vector<GRIDLINE> Lines() {
        std::vector<GRIDLINE> ls(Count(4));
        for (auto& l : ls) l = Line();
        return ls;
    }
    GRIDINDEXLIST Index() {
        GRIDINDEXLIST l(Count(8));
        for (auto& v : l) v = static_cast<long>(static_cast<std::int64_t>(U64()));
        return l;
    }
    std::vector<GRIDINDEXLIST> Indexes() {
        std::vector<GRIDINDEXLIST> ls(Count(4));
        for (auto& l : ls) l = Index();
        return ls;
    }
    // A node of fewer values has no value (z FLT_MAX) and is laid (kind 0); more values than
    // a node record holds cannot come from a stored network.
    GRIDNODES Nodes() {
        GRIDNODES nodes(Count(4));
        for (auto p : nodes) {
            const std::size_t n = Count(8);
            if (n > p.size()) throw CFileException("grid data is damaged (a node of " + std::to_string(n) + " values)");
            // Set before the loop so that a stored third value overwrites it. A node of two
            // values, x and y, keeps FLT_MAX and so reads as having no value.
            p[2] = FLT_MAX;
            for (std::size_t j = 0; j < n; ++j) p[j] = Double();
        }
        return nodes;
    }
    GRIDTRIANGLES Triangles() {
        GRIDTRIANGLES triangles(Count(4));
        for (auto t : triangles) {
            if (Count(8) != t.size()) throw CFileException("grid data is damaged (a triangle record of another size)");
            for (auto& v : t) {
                const auto w = static_cast<std::int64_t>(U64());
                // Checked before narrowing, since a word beyond 32 bits would otherwise turn into
                // some other, plausible index.
                if (w < INT32_MIN || w > INT32_MAX) throw CFileException("grid data is damaged (an index out of range)");
                v = static_cast<std::int32_t>(w);
            }
        }
        return triangles;
    }
    bool AtEnd() const { return m_pos == m_in.size(); }
    std::size_t m_pos = 0;

private:
    std::string_view m_in;
};

}  // namespace

// The name and the manager are not stored, so whoever keeps the bytes must keep the name beside
// them. No lock is taken; the caller holds LockContent when another thread may be filling the
// grid.
std::string CTriangleGrid::SaveToBytes() const {
    Writer w;
    w.Raw(kMagic, 4);
    w.Lines(m_boundaries);
    w.Count(m_regions.size());
    for (const auto& region : m_regions) {
        w.Nodes(region->nodes);
        w.Indexes(region->indexLists);
        w.Triangles(region->triangles);
    }
    w.Count(m_reverseFaults.size());
    for (const auto& pair : m_reverseFaults) w.Lines(pair);
    w.Double(m_minValue);
    w.Double(m_maxValue);
    return w.Take();
}

// Reads into a separate grid and moves it in after the last check, so an exception on the way
// leaves this grid as it was. The name stays, since the bytes have none.
void CTriangleGrid::LoadFromBytes(std::string_view bytes) {
    if (bytes.size() < 4 || std::memcmp(bytes.data(), kMagic, 4) != 0)
        throw CFileException("grid data is damaged (not a stored grid)");
    Reader r(bytes);
    r.m_pos = 4;
    CTriangleGrid g;
    g.m_boundaries = r.Lines();
    // A region takes at least 12 bytes: the counts of its nodes, index lists and triangles, four
    // bytes each, even when all three are zero.
    std::size_t regions = r.Count(12);
    for (std::size_t i = 0; i < regions; ++i) {
        auto region = std::make_shared<Region>();
        region->nodes = r.Nodes();
        region->indexLists = r.Indexes();
        region->triangles = r.Triangles();
        g.m_regions.push_back(std::move(region));
    }
    std::size_t pairs = r.Count(4);
    for (std::size_t i = 0; i < pairs; ++i) g.m_reverseFaults.push_back(r.Lines());
    g.m_minValue = r.Double();
    g.m_maxValue = r.Double();
    if (!r.AtEnd()) throw CFileException("grid data is damaged (trailing bytes)");
    MoveContentFrom(g);
}

std::ostream& operator<<(std::ostream& os, const CTriangleGrid& grid) {
    os << "CTriangleGrid \"" << grid.GetName() << "\" regions=" << grid.GetRegionCount();
    for (int r = 0; r < grid.GetRegionCount(); ++r)
        os << " [" << r << ": nodes=" << grid.GetNodes(r).size() << " triangles=" << grid.GetTriangles(r).size() << "]";
    return os << " range=" << grid.GetMinValue() << ".." << grid.GetMaxValue();
}

// The mutex is not recursive: a method that holds it must not call another locking method of the
// manager, or it would wait for itself.
int CTriangleGridManager::GetGridCount() const {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_grids.size());
}

std::string CTriangleGridManager::GetGridName(int i) const {
    std::lock_guard lock(m_mutex);
    CheckIndex("grid", i, static_cast<long long>(m_grids.size()));
    return m_grids[static_cast<std::size_t>(i)]->GetName();
}

int CTriangleGridManager::FindGrid(std::string_view name) const {
    std::lock_guard lock(m_mutex);
    for (std::size_t i = 0; i < m_grids.size(); ++i)
        if (m_grids[i]->GetName() == name) return static_cast<int>(i);
    return -1;
}

// The lock ends with the return, so the pointer stays good only until that grid is deleted or the
// manager cleared. Adding or deleting other grids does not move it, as the vector holds pointers.
CTriangleGrid* CTriangleGridManager::GetGrid(int i) const {
    std::lock_guard lock(m_mutex);
    if (i < 0 || i >= static_cast<int>(m_grids.size())) return nullptr;
    return m_grids[static_cast<std::size_t>(i)].get();
}

int CTriangleGridManager::AddGrid(std::unique_ptr<CTriangleGrid> grid) {
    if (!grid) throw CInvalidArgException("no grid to add");
    std::lock_guard lock(m_mutex);
    grid->SetDataManager(this);
    m_grids.push_back(std::move(grid));
    return static_cast<int>(m_grids.size()) - 1;
}

bool CTriangleGridManager::DeleteGrid(std::string_view name) {
    std::lock_guard lock(m_mutex);
    // Remembered by pointer because removal shifts the indexes. With grids A, B, C and C current,
    // deleting A makes the loop below find C at 1. If the current grid itself goes, no entry
    // matches and -1 stays.
    CTriangleGrid* current = m_current >= 0 ? m_grids[static_cast<std::size_t>(m_current)].get() : nullptr;
    auto it = std::remove_if(m_grids.begin(), m_grids.end(), [&](const auto& g) { return g->GetName() == name; });
    bool any = it != m_grids.end();
    m_grids.erase(it, m_grids.end());
    m_current = -1;
    for (std::size_t i = 0; i < m_grids.size(); ++i)
        if (m_grids[i].get() == current) m_current = static_cast<int>(i);
    return any;
}

bool CTriangleGridManager::DeleteGrid(int i) {
    std::lock_guard lock(m_mutex);
    if (i < 0 || i >= static_cast<int>(m_grids.size())) return false;
    m_grids.erase(m_grids.begin() + i);
    // Entries after i move down by one: with 3 current, deleting 1 makes it 2, still the same
    // grid.
    if (m_current == i) m_current = -1;
    else if (m_current > i) --m_current;
    return true;
}

void CTriangleGridManager::SetCurrentGrid(int i) {
    std::lock_guard lock(m_mutex);
    m_current = (i >= 0 && i < static_cast<int>(m_grids.size())) ? i : -1;
}

int CTriangleGridManager::GetCurrentGridIndex() const {
    std::lock_guard lock(m_mutex);
    return m_current;
}

// No upper bound check is needed: the methods that shrink the list adjust m_current under the same
// lock, so it is -1 or a valid index here.
CTriangleGrid* CTriangleGridManager::GetCurrentGrid() const {
    std::lock_guard lock(m_mutex);
    return m_current >= 0 ? m_grids[static_cast<std::size_t>(m_current)].get() : nullptr;
}

void CTriangleGridManager::Clear() {
    std::lock_guard lock(m_mutex);
    m_grids.clear();
    m_current = -1;
}
