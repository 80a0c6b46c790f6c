/*
 * Answers two questions about a position: the data points in order of distance, and whether an
 * enabled polygon lies between the position and a point. Answers can be kept in two scratch files
 * with one fixed-length record per position, while a position list in memory gives the record
 * number. Both queries first call SyncWithData, which drops the records of another point set;
 * polygon changes drop only the separation records. A failed read or write costs the cache, not
 * the answer, which is then computed.
 */
#include "model/PointSearcher.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <sys/stat.h>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "model/ScatteredData.h"
#include "platform/framework/AtomicFile.h"
#include "platform/framework/Exceptions.h"
#include "platform/style/GraphUtility.h"
#include "platform/style/QWPolygon.h"

static_assert(std::endian::native == std::endian::little, "scratch records are stored little-endian");

namespace {

constexpr int kMaxFileNumber = 999;
// Four bytes of index, four zero bytes, then eight bytes of distance.
constexpr std::size_t kIndexEntryBytes = 16;
constexpr std::size_t kSeparationCellBytes = 4;

// kUnknown has to be 0, because cells gained by extending the file read as zero.
enum SeparationCell : std::int32_t { kUnknown = 0, kOpen = 1, kSeparated = 2 };

// Shared by every searcher of the process; they only choose where a look-up starts.
std::atomic<int>& LastIndexHit() {
    static std::atomic<int> hit{0};
    return hit;
}
std::atomic<int>& LastSeparationHit() {
    static std::atomic<int> hit{0};
    return hit;
}

constexpr const char* kScratchPrefix = "zelmap-search-";

std::string ScratchBase() {
    // A relative TMPDIR would put the files back under the current directory.
    const char* base = std::getenv("TMPDIR");
    std::string path = (base && base[0] == '/') ? base : "/tmp";
    // The path is never empty here: it is either a base starting with a slash or the fallback.
    if (path.back() != '/') path += '/';
    return path;
}

// "zelmap-search-<pid>-XXXXXX": the process id lets a later run tell a killed run's folder.
std::string MakePrivateDirectory() {
    std::string path = ScratchBase() + kScratchPrefix + std::to_string(::getpid()) + "-XXXXXX";
    // mkdtemp replaces the X characters in place, so it needs a writable, terminated copy.
    std::vector<char> buf(path.begin(), path.end());
    buf.push_back('\0');
    // An empty name makes CScratchFile::Open refuse, and the queries then compute every answer
    // without files.
    if (!mkdtemp(buf.data())) return {};
    return buf.data();
}

// A NaN never compares equal to itself, so its record could never be found again and each query
// would add another.
bool IsCacheable(double x, double y) { return !std::isnan(x) && !std::isnan(y); }

}  // namespace

// ---- scratch files -------------------------------------------------------------------------

bool CPointSearcher::CScratchFile::Open(const std::string& directory) {
    Close();
    if (directory.empty()) return false;
    // Tries dataindex0 to dataindex999. O_EXCL refuses a name that exists, so a second file in the
    // same folder takes the next free number.
    for (int i = 0; i <= kMaxFileNumber; ++i) {
        std::string path = directory + "/dataindex" + std::to_string(i);
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) {
            m_fd = fd;
            m_path = std::move(path);
            return true;
        }
        // Only a taken name is worth another try; other errors, such as a missing folder, would
        // repeat for each number.
        if (errno != EEXIST) return false;
    }
    return false;
}

void CPointSearcher::CScratchFile::Close() {
    // Makes a second Close harmless, so Open and the destructor can call it in whatever state the
    // file is.
    if (m_fd < 0) return;
    ::close(m_fd);
    ::unlink(m_path.c_str());
    m_fd = -1;
    m_path.clear();
}

// Shrinking discards records, and growing adds bytes that read as zero; the separation cache
// relies on both.
bool CPointSearcher::CScratchFile::SetLength(std::uint64_t length) {
    return m_fd >= 0 && ::ftruncate(m_fd, static_cast<off_t>(length)) == 0;
}

bool CPointSearcher::CScratchFile::ReadAt(void* data, std::size_t size, std::uint64_t offset) const {
    if (m_fd < 0) return false;
    auto* p = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t got = ::pread(m_fd, p, size, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        // A return of 0 means the end of the file. It counts as failure, so true always means the
        // full size was read; shorter pieces just continue the loop.
        if (got <= 0) return false;
        p += got;
        size -= static_cast<std::size_t>(got);
        offset += static_cast<std::uint64_t>(got);
    }
    return true;
}

bool CPointSearcher::CScratchFile::WriteAt(const void* data, std::size_t size, std::uint64_t offset) {
    if (m_fd < 0) return false;
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t put = ::pwrite(m_fd, p, size, static_cast<off_t>(offset));
        if (put < 0 && errno == EINTR) continue;
        // As in ReadAt, a partial transfer goes on with the rest. After a failure the range may be
        // partly written, so callers must not list it as a record.
        if (put <= 0) return false;
        p += put;
        size -= static_cast<std::size_t>(put);
        offset += static_cast<std::uint64_t>(put);
    }
    return true;
}

// ---- position look-up ----------------------------------------------------------------------

std::size_t CPointSearcher::PositionHash::operator()(const FLOATPOINT& p) const {
    // +0.0 turns -0.0 into 0.0, so positions that compare equal hash equal.
    const auto bx = std::bit_cast<std::uint64_t>(p.x + 0.0);
    const auto by = std::bit_cast<std::uint64_t>(p.y + 0.0);
    std::uint64_t h = bx * 0x9E3779B97F4A7C15ull;
    h ^= by + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
    return static_cast<std::size_t>(h);
}

int CPointSearcher::PositionList::Find(const FLOATPOINT& p) const {
    auto it = records.find(p);
    return it == records.end() ? -1 : it->second;
}

// The record number is the position's place in the list. Call this once per record, in file order,
// and only for a position not yet listed; otherwise later record numbers no longer match their
// file offsets.
void CPointSearcher::PositionList::Append(const FLOATPOINT& p) {
    records.emplace(p, static_cast<int>(positions.size()));
    positions.push_back(p);
}

void CPointSearcher::PositionList::Clear() {
    positions.clear();
    records.clear();
}

// Relaxed order is enough, since no other data is published through these numbers.
int CPointSearcher::GetLastIndexHit() { return LastIndexHit().load(std::memory_order_relaxed); }
int CPointSearcher::GetLastSeparationHit() { return LastSeparationHit().load(std::memory_order_relaxed); }
void CPointSearcher::ResetLastHits() {
    LastIndexHit().store(0, std::memory_order_relaxed);
    LastSeparationHit().store(0, std::memory_order_relaxed);
}

int CPointSearcher::RemoveStaleScratchFolders() {
    namespace fs = std::filesystem;
    std::error_code ec;
    int removed = 0;
    const std::string prefix = kScratchPrefix;
    // If the base folder cannot be opened, ec is set, the loop does not run and the result is 0.
    fs::directory_iterator it(ScratchBase(), ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const char* first = name.data() + prefix.size();
        const char* last = name.data() + name.size();
        long long pid = 0;
        const auto [after, pec] = std::from_chars(first, last, pid);
        // The digits must be followed by a dash: "zelmap-search-4711-ab12Cd" gives 4711, while a
        // name ending after the digits is skipped. The upper bound keeps the cast to pid_t from
        // turning a large number into another process's id.
        if (pec != std::errc() || after == first || after == last || *after != '-' || pid <= 0 || pid > INT32_MAX)
            continue;
        // Folders of this process and of running ones may still be in use.
        if (pid == ::getpid() || ProcessIsAlive(static_cast<pid_t>(pid))) continue;
        // Only our own real folders: never follow a link, never touch another user's.
        struct stat st;
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) continue;
        std::error_code rec;
        if (fs::remove_all(it->path(), rec) > 0 && !rec) ++removed;
    }
    return removed;
}

// ---- life --------------------------------------------------------------------------------

CPointSearcher::CPointSearcher() : m_directory(MakePrivateDirectory()) {
    // The order files take their name first, so in a new folder they get dataindex0 and the
    // separation file dataindex1. Either may fail to open; the queries check that before using it.
    m_indexFile.Open(m_directory);
    m_separationFile.Open(m_directory);
}

CPointSearcher::~CPointSearcher() {
    m_polygons.clear();
    m_indexFile.Close();
    m_separationFile.Close();
    // rmdir removes only an empty folder, so both files must have been closed and unlinked before.
    if (!m_directory.empty()) ::rmdir(m_directory.c_str());
}

// Drops records, polygons and the order in memory, but keeps the data pointer and the open scratch
// files, so the searcher can be used again at once.
void CPointSearcher::Clear() {
    ResetIndexCache();
    ClearPolygon();
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    m_bufferCount = 0;
    m_bufferValid = false;
}

// Writers that touch the point buffer often reset the caches often: an empty cache costs no
// system call. A record whose write failed part way is overwritten by the next one.
void CPointSearcher::ResetIndexCache() {
    if (m_indexPositions.positions.empty()) return;
    // The result can be ignored: with the position list emptied no old record is reachable, and
    // new ones are written from offset 0 again.
    m_indexFile.SetLength(0);
    m_indexPositions.Clear();
}

void CPointSearcher::ResetSeparationCache() {
    if (m_separationPositions.positions.empty()) return;
    m_separationFile.SetLength(0);
    m_separationPositions.Clear();
}

int CPointSearcher::PointCount() const { return m_pData ? m_pData->GetDataCount() : 0; }

// Records belong to one point set: a change of the points, even with the count unchanged,
// makes every stored order and answer meaningless.
void CPointSearcher::SyncWithData() {
    const int n = PointCount();
    const std::uint64_t generation = m_pData ? m_pData->GetPointGeneration() : 0;
    if (n != m_cacheCount || generation != m_cacheGeneration) {
        ResetIndexCache();
        ResetSeparationCache();
        // The order in memory is as outdated as the records, even if the next query asks for the
        // same position.
        m_bufferValid = false;
        m_cacheCount = n;
        m_cacheGeneration = generation;
    }
}

// ---- distance orders -----------------------------------------------------------------------

void CPointSearcher::BuildDataIndex(double x, double y, SCATTEREDDATAINDEX* out) {
    // The caller provides room for PointCount() entries in out, and all of them are written.
    ++m_stats.orderBuilds;
    const int n = PointCount();
    if (n == 0) return;
    const CScatteredPoint* points = static_cast<const CScatteredData*>(m_pData)->GetPointBuf();
    m_candidates.clear();
    for (int j = 0; j < n; ++j) {
        const CScatteredPoint& p = points[j];
        // Points that are not origin points, or lack a coordinate, never enter the order.
        if (!p.IsOriginPoint() || p.x == NO_VALUE || p.y == NO_VALUE) continue;
        m_candidates.push_back({std::sqrt((p.x - x) * (p.x - x) + (p.y - y) * (p.y - y)), j});
    }
    SortCandidates();
    std::size_t k = 0;
    for (; k < m_candidates.size(); ++k) out[k] = {m_candidates[k].index, m_candidates[k].distance};
    // The unused tail is marked with -1, so a reader can stop at the first negative index. With
    // five points of which three qualify, entries 3 and 4 are {-1, NO_VALUE}.
    for (; k < static_cast<std::size_t>(n); ++k) out[k] = {-1, NO_VALUE};
}

void CPointSearcher::EncodeRecord(int n) {
    // Filling with zeros first gives the four unused bytes of each entry a fixed content.
    m_record.assign(static_cast<std::size_t>(n) * kIndexEntryBytes, 0);
    unsigned char* p = m_record.data();
    for (int k = 0; k < n; ++k, p += kIndexEntryBytes) {
        std::memcpy(p, &m_buffer[static_cast<std::size_t>(k)].index, 4);
        std::memcpy(p + 8, &m_buffer[static_cast<std::size_t>(k)].distance, 8);
    }
}

bool CPointSearcher::DecodeRecord(int n) {
    const unsigned char* p = m_record.data();
    for (int k = 0; k < n; ++k, p += kIndexEntryBytes) {
        SCATTEREDDATAINDEX& e = m_buffer[static_cast<std::size_t>(k)];
        std::memcpy(&e.index, p, 4);
        std::memcpy(&e.distance, p + 8, 8);
        // An index outside -1 to n-1 would later address a point that does not exist. The buffer
        // is then partly overwritten, so the caller must rebuild it.
        if (e.index < -1 || e.index >= n) return false;
    }
    return true;
}

// Ascending distance with equal distances in data order: the order that inserting each point
// at the first strictly greater entry gives. Non-negative doubles order as their bit patterns,
// so a stable radix sort on the bits (candidates arrive in data order) yields it in linear
// time; a distance that is not a number goes last.
void CPointSearcher::SortCandidates() {
    const std::size_t n = m_candidates.size();
    if (n < 2) return;
    m_sortKeys.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double d = m_candidates[i].distance;
        // All bits set is above the pattern of infinity, which puts NaN last; adding 0.0 gives
        // both zeros the same key.
        m_sortKeys[i] = std::isnan(d) ? ~std::uint64_t{0} : std::bit_cast<std::uint64_t>(d + 0.0);
    }
    if (n < 2048) {
        // Below this the radix histograms cost more than a comparison sort on the same keys.
        m_sortOrder.resize(n);
        for (std::size_t i = 0; i < n; ++i) m_sortOrder[i] = static_cast<std::uint32_t>(i);
        // std::sort is not stable, so ties are decided by position, which yields the same order as
        // the radix sort.
        std::sort(m_sortOrder.begin(), m_sortOrder.end(), [&](std::uint32_t a, std::uint32_t b) {
            return m_sortKeys[a] != m_sortKeys[b] ? m_sortKeys[a] < m_sortKeys[b] : a < b;
        });
    } else {
        RadixSortKeys();
    }
    m_sorted.resize(n);
    for (std::size_t i = 0; i < n; ++i) m_sorted[i] = m_candidates[m_sortOrder[i]];
    m_candidates.swap(m_sorted);
}

// Stable least-significant-digit radix sort of the candidate positions by their keys.
void CPointSearcher::RadixSortKeys() {
    const std::size_t n = m_sortKeys.size();
    // Eleven bits per pass make (64 + 10) / 11 = 6 passes of 2048 buckets; the last one sees only
    // the top 9 bits.
    constexpr int kBits = 11, kPasses = (64 + kBits - 1) / kBits;
    constexpr std::size_t kBuckets = std::size_t{1} << kBits;
    std::vector<std::uint32_t> counts(kBuckets * kPasses, 0);
    // One walk counts the digits for all passes. This works because the counts do not depend on
    // the order of the keys.
    for (std::uint64_t key : m_sortKeys)
        for (int p = 0; p < kPasses; ++p) ++counts[p * kBuckets + ((key >> (p * kBits)) & (kBuckets - 1))];

    m_sortOrder.resize(n);
    m_sortScratch.resize(n);
    for (std::size_t i = 0; i < n; ++i) m_sortOrder[i] = static_cast<std::uint32_t>(i);
    for (int p = 0; p < kPasses; ++p) {
        std::uint32_t* c = &counts[p * kBuckets];
        // One key is enough for the test: if its bucket holds all n keys, the pass would leave the
        // order as it is.
        const std::uint64_t first = (m_sortKeys[m_sortOrder[0]] >> (p * kBits)) & (kBuckets - 1);
        if (c[first] == n) continue;  // every key shares these bits
        std::uint32_t sum = 0;
        // Turns counts into start places: 3, 0, 2 become 0, 3, 3.
        for (std::size_t b = 0; b < kBuckets; ++b) {
            const std::uint32_t v = c[b];
            c[b] = sum;
            sum += v;
        }
        // Walking in the current order and advancing the start place keeps keys with equal digits
        // in sequence. Without that, a pass would destroy the work of the lower digits.
        for (std::uint32_t i : m_sortOrder) m_sortScratch[c[(m_sortKeys[i] >> (p * kBits)) & (kBuckets - 1)]++] = i;
        // After the swap m_sortOrder holds the latest order, however many passes were skipped.
        m_sortOrder.swap(m_sortScratch);
    }
}

// Tries the order in memory, then the scratch file, then builds it. The pointer leads into the
// searcher's own buffer, whose contents a query for another position overwrites.
SCATTEREDDATAINDEX* CPointSearcher::GetDataIndex(double x, double y) {
    SyncWithData();
    const int n = m_cacheCount;
    if (m_bufferCount != n || m_buffer.size() != static_cast<std::size_t>(n)) {
        m_buffer.assign(static_cast<std::size_t>(n), SCATTEREDDATAINDEX{-1, NO_VALUE});
        m_bufferCount = n;
        m_bufferValid = false;
        m_lastX = m_lastY = NO_VALUE;
    }
    if (m_bufferValid && x == m_lastX && y == m_lastY) return m_buffer.data();

    const std::uint64_t recordBytes = static_cast<std::uint64_t>(n) * kIndexEntryBytes;
    // Without usable files, points or a comparable position, the order is built without being
    // recorded.
    if (!m_saveIndex || !m_indexFile.IsOpen() || n == 0 || !IsCacheable(x, y)) {
        BuildDataIndex(x, y, m_buffer.data());
    } else {
        const FLOATPOINT pos(x, y);
        const int k = m_indexPositions.Find(pos);
        bool done = false;
        if (k >= 0) {
            LastIndexHit().store(k, std::memory_order_relaxed);
            m_record.resize(recordBytes);
            // Record k starts at k times the record length: with 1000 points a record has 16,000
            // bytes and record 3 starts at 48,000.
            if (m_indexFile.ReadAt(m_record.data(), recordBytes, static_cast<std::uint64_t>(k) * recordBytes) &&
                DecodeRecord(n)) {
                ++m_stats.orderReads;
                done = true;
            } else {
                ResetIndexCache();  // a record that cannot be read back whole: start the cache again
            }
        }
        if (!done) {
            BuildDataIndex(x, y, m_buffer.data());
            std::uint64_t end = m_indexPositions.positions.size() * recordBytes;
            // When the next record would pass the limit, the whole cache starts over. With a limit
            // of 40,000 and records of 16,000 bytes, the third one triggers this. A single record
            // above the limit is still written, because end is then 0.
            if (end + recordBytes > m_scratchLimit && end > 0) {
                ResetIndexCache();
                end = 0;
            }
            EncodeRecord(n);
            if (m_indexFile.WriteAt(m_record.data(), recordBytes, end)) {
                m_stats.bytesWritten += recordBytes;
                // Listed only after the write succeeded, so a listed position has a complete
                // record.
                m_indexPositions.Append(pos);
            } else {
                ResetIndexCache();
            }
        }
    }
    m_lastX = x;
    m_lastY = y;
    m_bufferValid = true;
    return m_buffer.data();
}

// ---- separation ----------------------------------------------------------------------------

int CPointSearcher::IfSeparated(double x1, double y1, double x2, double y2) const {
    const FLOATRECT segment(std::min(x1, x2), std::max(y1, y2), std::max(x1, x2), std::min(y1, y2));
    for (std::size_t i = 0; i < m_polygons.size(); ++i) {
        if (!m_polygonEnable[i]) continue;
        const CQWPolygon& polygon = *m_polygons[i];
        // The rectangle test comes first to spare the side-by-side test for polygons away from the
        // segment.
        if (CGraphUtility::HaveIntersection(polygon.GetRect(), segment) &&
            // The geometry library's flag 0 takes the points as a polygon, closing side included.
            CGraphUtility::IfHaveInterPoint(polygon.GetPointArray(), polygon.GetPointCount(),
                                            polygon.GetClose() ? 0 : 1, FLOATPOINT(x2, y2), FLOATPOINT(x1, y1)))
            return 1;
    }
    return 0;
}

bool CPointSearcher::HasEnabledPolygon() const {
    return std::any_of(m_polygonEnable.begin(), m_polygonEnable.end(), [](int on) { return on != 0; });
}

int CPointSearcher::IfSeparated(double x, double y, int point) {
    // Must come before the index check, because it refreshes the count used as the bound.
    SyncWithData();
    CheckIndex("separation point", point, m_cacheCount);
    // Without an enabled polygon nothing separates; no record is worth writing.
    if (!HasEnabledPolygon()) return 0;
    const CScatteredPoint& p = static_cast<const CScatteredData*>(m_pData)->GetPointBuf()[point];
    // Counts only tests actually computed, so answers taken from the file do not show in
    // separationTests.
    auto test = [&] {
        ++m_stats.separationTests;
        return IfSeparated(x, y, p.x, p.y);
    };
    if (!m_saveIndex || !m_separationFile.IsOpen() || !IsCacheable(x, y)) return test();

    const auto n = static_cast<std::uint64_t>(m_cacheCount);
    const std::uint64_t recordBytes = n * kSeparationCellBytes;
    const FLOATPOINT pos(x, y);
    const int k = m_separationPositions.Find(pos);
    if (k >= 0) {
        LastSeparationHit().store(k, std::memory_order_relaxed);
        // Record k holds one cell per point: with 1000 points, record 2 and point 5 give (2000 +
        // 5) * 4 = byte 8020.
        const std::uint64_t at = (static_cast<std::uint64_t>(k) * n + static_cast<std::uint64_t>(point)) *
                                 kSeparationCellBytes;
        std::int32_t cell = kUnknown;
        if (!m_separationFile.ReadAt(&cell, sizeof cell, at)) {
            ResetSeparationCache();
            return test();
        }
        if (cell == kSeparated) return 1;
        if (cell == kOpen) return 0;
        // The position is known but this point was not asked yet, so only its cell is computed and
        // filled in.
        const int r = test();
        cell = r ? kSeparated : kOpen;
        if (m_separationFile.WriteAt(&cell, sizeof cell, at))
            m_stats.bytesWritten += sizeof cell;
        else
            ResetSeparationCache();
        return r;
    }

    const int r = test();
    std::uint64_t start = m_separationPositions.positions.size() * recordBytes;
    // The same limit rule as for the orders: start over when the next record would not fit, but
    // accept a first record of whatever size.
    if (start + recordBytes > m_scratchLimit && start > 0) {
        ResetSeparationCache();
        start = 0;
    }
    // The new record is all "not yet known" but the asked cell: extending the file gives the
    // zero cells without writing them.
    const std::int32_t cell = r ? kSeparated : kOpen;
    // At offset 0 the file is cut to nothing first. Otherwise cells left from older records would
    // survive the extension and be read as known answers. The position is listed only when all
    // steps succeeded.
    if ((start > 0 || m_separationFile.SetLength(0)) && m_separationFile.SetLength(start + recordBytes) &&
        m_separationFile.WriteAt(&cell, sizeof cell, start + static_cast<std::uint64_t>(point) * kSeparationCellBytes)) {
        m_stats.bytesWritten += sizeof cell;
        m_separationPositions.Append(pos);
    } else {
        ResetSeparationCache();
    }
    return r;
}

// ---- polygons ------------------------------------------------------------------------------

void CPointSearcher::AddPolygon(const FLOATPOINT* points, int count) {
    AddPolygon(new CQWPolygon(points, count, 0));
}

// Takes ownership, so the caller must not delete the polygon. The unique_ptr is made first, so the
// polygon is freed even if a later step throws.
void CPointSearcher::AddPolygon(CQWPolygon* polygon) {
    if (!polygon) return;
    std::unique_ptr<CQWPolygon> owned(polygon);
    owned->UpdateRect();
    m_polygons.push_back(std::move(owned));
    // Flags and polygons share their index, so both lists must grow and shrink together.
    m_polygonEnable.push_back(1);
    // A new polygon may separate pairs that were recorded as open.
    ResetSeparationCache();
}

void CPointSearcher::SetPolygonEnable(int index, int enable) {
    CheckIndex("polygon", index, static_cast<long long>(m_polygonEnable.size()));
    int& flag = m_polygonEnable[static_cast<std::size_t>(index)];
    // Only a switch between zero and non-zero changes answers. Going from 1 to 5 keeps the
    // records, though 5 is stored and returned later.
    if ((flag != 0) != (enable != 0)) ResetSeparationCache();
    flag = enable;
}

int CPointSearcher::GetPolygonEnable(int index) const {
    CheckIndex("polygon", index, static_cast<long long>(m_polygonEnable.size()));
    return m_polygonEnable[static_cast<std::size_t>(index)];
}

void CPointSearcher::SetAllPolygonEnable(int enable) {
    // Going through SetPolygonEnable keeps the records when no flag really switches; after the
    // first reset, further ones return at once.
    for (std::size_t i = 0; i < m_polygonEnable.size(); ++i) SetPolygonEnable(static_cast<int>(i), enable);
}

void CPointSearcher::ClearPolygon() {
    m_polygons.clear();
    m_polygonEnable.clear();
    ResetSeparationCache();
}
