#pragma once
// Nearest-first orders of the data points around a position, and whether the straight path
// from a position to a data point is cut by a separating polygon. Both answers are cached per
// query position in a scratch file, so a position asked for again costs one read.
//
// Scratch files live in a private directory made with mkdtemp under $TMPDIR when that is an
// absolute path (else /tmp),
// are created exclusively with mode 0600, and are removed with the searcher. When no file
// can be made, the searcher answers every question afresh.
//
// Record layout (headerless, little-endian, n = point count the record was written for):
//   index file:      record k at byte k*n*16, n entries of 16 bytes: bytes 0-3 the point
//                    index as a signed 32-bit integer (-1 empty), bytes 4-7 zero, bytes 8-15
//                    the distance as an IEEE double. For indexes up to 32,767 bytes 0-1 are
//                    the same as a 16-bit index field followed by padding.
//   separation file: record k at byte k*n*4, n signed 32-bit cells: 0 not yet known,
//                    1 not separated, 2 separated.
// Records are valid only for the point set they were computed on: any change of the data
// set's points, and any change of the polygons, empties the caches concerned.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <sys/types.h>
#include <unordered_map>
#include <vector>

#include "model/ScatteredRecords.h"

class CScatteredData;
class CQWPolygon;

class CPointSearcher {
public:
    CPointSearcher();
    ~CPointSearcher();
    CPointSearcher(const CPointSearcher&) = delete;
    CPointSearcher& operator=(const CPointSearcher&) = delete;

    // Removes the scratch folders that killed runs left in the temporary folder (those of
    // processes that no longer exist); a live process's folder is kept. Returns how many.
    static int RemoveStaleScratchFolders();

    void SetScatteredData(CScatteredData* data) { m_pData = data; }
    void SetSaveIndex(int on) { m_saveIndex = on; }
    int GetSaveIndex() const { return m_saveIndex; }

    // Distance order of (x, y): one entry per data point, origin points with coordinates
    // first by ascending distance (equal distances in data order), then empty entries
    // (index -1). Owned by the searcher; valid until the next GetDataIndex, Clear or the
    // destructor.
    SCATTEREDDATAINDEX* GetDataIndex(double x, double y);

    // 1 when the straight path from (x, y) to data point `point` crosses an enabled
    // separating polygon, else 0. Raises the invalid-argument exception for a point outside
    // the data set.
    int IfSeparated(double x, double y, int point);
    // The uncached test on one segment.
    int IfSeparated(double x1, double y1, double x2, double y2) const;

    // Computes the distance order of (x, y) into out (point count entries).
    void BuildDataIndex(double x, double y, SCATTEREDDATAINDEX* out);

    // An open outline through the points.
    void AddPolygon(const FLOATPOINT* points, int count);
    // Takes ownership; the polygon's own closed flag says whether its closing side separates.
    void AddPolygon(CQWPolygon* polygon);
    void SetPolygonEnable(int index, int enable);
    int GetPolygonEnable(int index) const;
    void SetAllPolygonEnable(int enable);
    int GetPolygonCount() const { return static_cast<int>(m_polygons.size()); }
    void ClearPolygon();

    // Empties both caches and the polygons and frees the order buffer.
    void Clear();

    // Full paths of the scratch files; empty when none could be made.
    const std::string& GetIndexFileName() const { return m_indexFile.GetName(); }
    const std::string& GetSeparationFileName() const { return m_separationFile.GetName(); }

    // A cache whose file would pass this many bytes is emptied and started again, so a long
    // sweep keeps its recent positions without filling the disk.
    static constexpr std::uint64_t kDefaultScratchLimit = 256ull << 20;
    void SetScratchLimit(std::uint64_t bytes) { m_scratchLimit = bytes; }

    // What the caches did, for tests and benchmarks.
    struct CacheStats {
        std::uint64_t orderBuilds = 0;     // distance orders computed
        std::uint64_t orderReads = 0;      // distance orders read back from the index file
        std::uint64_t separationTests = 0; // segment tests run
        std::uint64_t bytesWritten = 0;    // to either scratch file
    };
    const CacheStats& GetCacheStats() const { return m_stats; }

    // The process-wide record numbers of the last cache hits, one per cache. They only choose
    // where a look-up would start; exposed so tests can see and reset them.
    static int GetLastIndexHit();
    static int GetLastSeparationHit();
    static void ResetLastHits();

private:
    // One scratch file "dataindex<i>" in a directory, with the first free number.
    class CScratchFile {
    public:
        CScratchFile() = default;
        ~CScratchFile() { Close(); }
        CScratchFile(const CScratchFile&) = delete;
        CScratchFile& operator=(const CScratchFile&) = delete;

        bool Open(const std::string& directory);
        void Close();  // closes and deletes the file
        bool IsOpen() const { return m_fd >= 0; }
        const std::string& GetName() const { return m_path; }
        bool SetLength(std::uint64_t length);
        bool ReadAt(void* data, std::size_t size, std::uint64_t offset) const;
        bool WriteAt(const void* data, std::size_t size, std::uint64_t offset);

    private:
        int m_fd = -1;
        std::string m_path;
    };

    struct PositionHash {
        std::size_t operator()(const FLOATPOINT& p) const;
    };
    // Query positions of one cache, in record order, with a hash look-up by exact equality.
    struct PositionList {
        std::vector<FLOATPOINT> positions;
        std::unordered_map<FLOATPOINT, int, PositionHash> records;
        int Find(const FLOATPOINT& p) const;
        void Append(const FLOATPOINT& p);
        void Clear();
    };

    void SyncWithData();
    void ResetIndexCache();
    void ResetSeparationCache();
    bool HasEnabledPolygon() const;
    int PointCount() const;
    void EncodeRecord(int n);
    bool DecodeRecord(int n);
    void SortCandidates();
    void RadixSortKeys();  // false when the record names a point outside the data set

    std::string m_directory;                  // private scratch directory; empty when none
    CScratchFile m_indexFile;                 // distance orders
    int m_saveIndex = 1;                      // 0: every question is answered afresh
    PositionList m_indexPositions;            // positions whose orders stand in the index file
    CScatteredData* m_pData = nullptr;        // borrowed; the points searched
    std::vector<std::unique_ptr<CQWPolygon>> m_polygons;  // separating polygons, owned
    std::vector<int> m_polygonEnable;         // one per polygon; only enabled ones separate
    CScratchFile m_separationFile;            // separation answers
    PositionList m_separationPositions;       // positions whose answers stand in that file
    double m_lastX = 0.0, m_lastY = 0.0;      // position of the order in the buffer
    bool m_bufferValid = false;               // the buffer holds the order of (last x, last y)
    std::vector<SCATTEREDDATAINDEX> m_buffer; // order of the last position, one per point
    int m_bufferCount = 0;                    // point count the buffer was made for

    std::uint64_t m_cacheGeneration = 0;      // data set point generation the caches belong to
    int m_cacheCount = -1;                    // point count the caches' records are written for
    std::uint64_t m_scratchLimit = kDefaultScratchLimit;
    std::vector<unsigned char> m_record;      // one index record in its stored form
    struct Candidate {
        double distance;
        int index;
    };
    std::vector<Candidate> m_candidates;      // scratch of BuildDataIndex
    std::vector<Candidate> m_sorted;
    std::vector<std::uint64_t> m_sortKeys;
    std::vector<std::uint32_t> m_sortOrder, m_sortScratch;
    CacheStats m_stats;
};
