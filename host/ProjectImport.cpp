/*
 * Turns outline files and a well database into a new map document. ParseOutlines picks the CSV or
 * GeoJSON reader by the file's extension; both readers produce a flat list of ImportedLine, in
 * which a polygon's holes directly follow its outer ring. CheckLines relies on that order when it
 * cleans and validates the list. NewProject reads both outline files and the wells before it fills
 * a document, so a fault in the input raises CFileException through Refuse or directly while
 * nothing has been saved.
 */
#include "host/ProjectImport.h"

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "host/HostProject.h"
#include "operations/TraceAdapter.h"
#include "platform/framework/Exceptions.h"
#include "platform/framework/JsonParse.h"
#include "platform/framework/Numbers.h"
#include "platform/framework/Strings.h"
#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/MapLine.h"
#include "platform/mapdoc/MapObject.h"
#include "platform/mapdoc/ObjectFactory.h"
#include "platform/style/LogStyle.h"
#include "platform/welldb/WellDataManager.h"
#include "platform/welldb/WellRecords.h"

namespace host {

namespace {

namespace bg = boost::geometry;
using BgPoint = bg::model::d2::point_xy<double>;
using BgPolygon = bg::model::polygon<BgPoint>;  // clockwise, closed
using BgRing = BgPolygon::ring_type;

[[noreturn]] void Refuse(const std::filesystem::path& file, const std::string& where, const std::string& why) {
    throw CFileException(file.string() + (where.empty() ? "" : ", " + where) + ": " + why);
}

std::string ReadWhole(const std::filesystem::path& file) {
    std::error_code ec;
    // Tested separately because on some systems opening a folder as a stream succeeds and only the
    // reading fails.
    if (std::filesystem::is_directory(file, ec)) Refuse(file, "", "is a folder, not a file");
    std::ifstream in(file, std::ios::binary);
    if (!in) Refuse(file, "", "cannot be read");
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// The points without consecutive repeats and without a closing point equal to the first.
std::vector<FLOATPOINT> Distinct(std::vector<FLOATPOINT> points, bool closed) {
    // Points are compared exactly, without a tolerance. A closed (1,1) (1,1) (2,1) (2,2) (1,1)
    // becomes (1,1) (2,1) (2,2). Removing one closing point is enough, as repeats next to each
    // other are already gone.
    std::vector<FLOATPOINT> out;
    for (const FLOATPOINT& p : points)
        if (out.empty() || out.back().x != p.x || out.back().y != p.y) out.push_back(p);
    if (closed && out.size() > 1 && out.front().x == out.back().x && out.front().y == out.back().y) out.pop_back();
    return out;
}

// The first point is repeated at the end because BgPolygon is a closed type. `points` must not be
// empty; CheckLines refuses short rings before it calls this.
BgRing RingOf(const std::vector<FLOATPOINT>& points) {
    BgRing ring;
    for (const FLOATPOINT& p : points) ring.push_back(BgPoint(p.x, p.y));
    ring.push_back(ring.front());
    return ring;
}

// Every ring closed with at least three points and not crossing itself; every line open with
// at least two; holes inside their polygon. The polygons are checked by Boost.Geometry.
void CheckLines(const std::filesystem::path& file, std::vector<ImportedLine>& lines, OutlineKind kind) {
    if (lines.empty()) Refuse(file, "", "holds no outline");
    for (ImportedLine& line : lines) {
        // Cleaned in place, so the counts below are of distinct points and the caller gets the
        // cleaned outline back.
        line.points = Distinct(std::move(line.points), line.closed);
        if (line.closed && line.points.size() < 3)
            Refuse(file, line.name, "a ring needs at least three distinct points, it has " +
                                        std::to_string(line.points.size()));
        if (!line.closed && line.points.size() < 2)
            Refuse(file, line.name, "a line needs at least two distinct points, it has " +
                                        std::to_string(line.points.size()));
    }
    // Each outer ring with the holes that follow it forms one polygon.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // A hole is skipped here because the outer ring before it has already taken it in. Open
        // lines are skipped too, so a fault line may cross itself.
        if (!lines[i].closed || lines[i].hole) continue;
        // Each ring is tested alone first, so that the message names the very ring at fault. In a
        // list of ring, hole, hole, ring, the first pass covers the first three and the last pass
        // the fourth.
        for (std::size_t k = i; k < lines.size() && (k == i || lines[k].hole); ++k)
            if (bg::intersects(RingOf(lines[k].points))) Refuse(file, lines[k].name, "the ring crosses itself");
        BgPolygon polygon;
        polygon.outer() = RingOf(lines[i].points);
        std::size_t j = i + 1;
        for (; j < lines.size() && lines[j].hole; ++j) polygon.inners().push_back(RingOf(lines[j].points));
        // Files may give rings in either direction. This turns them to the direction BgPolygon
        // expects, as is_valid would otherwise refuse a sound polygon for its orientation.
        bg::correct(polygon);
        std::string reason;
        if (!bg::is_valid(polygon, reason)) {
            // Boost's wording only picks the message. If neither phrase is found the polygon is
            // still refused, with the general text and Boost's reason.
            const bool crossing = reason.find("self-intersection") != std::string::npos;
            const bool outside = reason.find("interior rings") != std::string::npos ||
                                 reason.find("exterior") != std::string::npos;
            Refuse(file, lines[i].name,
                   crossing  ? "a hole crosses its ring or another hole: " + reason
                   : outside ? "a hole lies outside its ring: " + reason
                             : "not a valid polygon: " + reason);
        }
    }
    if (kind == OutlineKind::Boundary &&
        std::none_of(lines.begin(), lines.end(), [](const ImportedLine& l) { return l.closed && !l.hole; }))
        Refuse(file, "", "holds no closed ring for a boundary");
}

// ---- CSV ----

std::vector<std::string> CsvFields(std::string_view row) {
    // Chosen anew for each row, tab before semicolon before comma: in "1;2;A,B" the semicolon wins
    // and the id is "A,B".
    const char separator = row.find('\t') != std::string_view::npos   ? '\t'
                           : row.find(';') != std::string_view::npos ? ';'
                                                                      : ',';
    std::vector<std::string> fields;
    for (std::string field : Split(row, std::string(1, separator))) {
        field = Trim(field);
        // The length test keeps a field that is a single quote character from being taken for a
        // quoted one.
        if (field.size() >= 2 && field.front() == '"' && field.back() == '"') field = field.substr(1, field.size() - 2);
        fields.push_back(field);
    }
    return fields;
}

// Rows are grouped by line id, not by position: rows of one id may be scattered through the file,
// and their points keep file order. The lines themselves come in the order in which their ids
// first appear.
std::vector<ImportedLine> ReadCsv(const std::filesystem::path& file, const std::string& text, OutlineKind kind) {
    int xColumn = 0, yColumn = 1, idColumn = 2;
    std::vector<ImportedLine> lines;
    // Holds indexes into `lines` and not pointers, since push_back may move the elements.
    std::map<std::string, std::size_t> byId;
    std::istringstream in(text);
    std::string row;
    int number = 0;
    bool first = true;
    while (std::getline(in, row)) {
        // Blank and comment rows are counted too, so that the number in a message is the row's
        // number in the file.
        ++number;
        if (!row.empty() && row.back() == '\r') row.pop_back();
        // A UTF-8 byte order mark would otherwise stick to the first field and spoil its number or
        // column name.
        if (number == 1 && row.rfind("\xEF\xBB\xBF", 0) == 0) row.erase(0, 3);
        if (Trim(row).empty() || Trim(row).front() == '#') continue;
        const std::vector<std::string> fields = CsvFields(row);
        const std::string where = "line " + std::to_string(number);
        // Only the first row with content can be a header. It counts as one when neither of its
        // first two fields is a number; with just one number there it is read as data and refused
        // with its line.
        if (first) {
            first = false;
            // A header names the columns; without one they are x, y, id.
            if (fields.size() >= 2 && !ParseDouble(fields[0]) && !ParseDouble(fields[1])) {
                // Set to -1 to tell a column that was not found from column 0. The named columns
                // may stand in any order among others.
                xColumn = yColumn = idColumn = -1;
                for (std::size_t c = 0; c < fields.size(); ++c) {
                    std::string name = fields[c];
                    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return std::tolower(ch); });
                    if (name == "x" || name == "easting") xColumn = static_cast<int>(c);
                    else if (name == "y" || name == "northing") yColumn = static_cast<int>(c);
                    else if (name == "id" || name == "line" || name == "line_id" || name == "name" || name == "ring")
                        idColumn = static_cast<int>(c);
                }
                if (xColumn < 0 || yColumn < 0 || idColumn < 0)
                    Refuse(file, where, "the header needs the columns x, y and a line id (id, line, line_id, name)");
                continue;
            }
        }
        // The row must reach the rightmost column in use: with x, y and id in columns 1, 2 and 5
        // that is 6 fields. Further fields are ignored.
        const int needed = std::max({xColumn, yColumn, idColumn}) + 1;
        if (static_cast<int>(fields.size()) < needed)
            Refuse(file, where, "expected " + std::to_string(needed) + " fields (x, y, line id), found " +
                                    std::to_string(fields.size()));
        auto x = ParseDouble(fields[static_cast<std::size_t>(xColumn)]);
        auto y = ParseDouble(fields[static_cast<std::size_t>(yColumn)]);
        if (!x || !std::isfinite(*x)) Refuse(file, where, "x \"" + fields[static_cast<std::size_t>(xColumn)] + "\" is not a number");
        if (!y || !std::isfinite(*y)) Refuse(file, where, "y \"" + fields[static_cast<std::size_t>(yColumn)] + "\" is not a number");
        const std::string id = fields[static_cast<std::size_t>(idColumn)];
        if (id.empty()) Refuse(file, where, "the line id is empty");
        // For a known id emplace changes nothing and `it` points at the earlier entry; for a new
        // one the stored index is that of the line pushed just below.
        auto [it, added] = byId.emplace(id, lines.size());
        if (added) {
            ImportedLine line;
            line.name = "line id " + id;
            // Fault lines stay open even when their last point repeats the first, and Distinct
            // then keeps that last point.
            line.closed = kind == OutlineKind::Boundary;
            lines.push_back(std::move(line));
        }
        lines[it->second].points.push_back(FLOATPOINT(*x, *y));
    }
    // Still set when the file had only blank and comment rows. A file with a header and no data
    // passes here with an empty list, which CheckLines refuses.
    if (first) Refuse(file, "", "is empty");
    return lines;
}

// ---- GeoJSON ----

FLOATPOINT Position(const std::filesystem::path& file, const std::string& where, const nlohmann::json& p) {
    // Further members, such as a height, are accepted and dropped.
    if (!p.is_array() || p.size() < 2 || !p[0].is_number() || !p[1].is_number())
        Refuse(file, where, "a position is not [x, y]");
    const double x = p[0].get<double>(), y = p[1].get<double>();
    if (!std::isfinite(x) || !std::isfinite(y)) Refuse(file, where, "a position is not finite");
    return FLOATPOINT(x, y);
}

std::vector<FLOATPOINT> Positions(const std::filesystem::path& file, const std::string& where, const nlohmann::json& list) {
    if (!list.is_array()) Refuse(file, where, "coordinates are not a list of positions");
    std::vector<FLOATPOINT> points;
    for (const nlohmann::json& p : list) points.push_back(Position(file, where, p));
    return points;
}

// The first ring is the outer one and the rest are its holes. They are appended in that order
// without a gap, which CheckLines needs to match holes to their ring. Names read like "feature 2,
// hole 1".
void AddPolygon(const std::filesystem::path& file, const std::string& where, const nlohmann::json& rings,
                std::vector<ImportedLine>& out) {
    if (!rings.is_array() || rings.empty()) Refuse(file, where, "a polygon without rings");
    for (std::size_t r = 0; r < rings.size(); ++r) {
        ImportedLine line;
        line.name = where + (r ? ", hole " + std::to_string(r) : std::string());
        line.points = Positions(file, where, rings[r]);
        line.closed = true;
        line.hole = r > 0;
        out.push_back(std::move(line));
    }
}

// Appends the outlines of one geometry to `out`, calling itself for the members of a collection.
// Lines are accepted only for faults; polygons are accepted for both kinds.
void AddGeometry(const std::filesystem::path& file, const std::string& where, const nlohmann::json& geometry,
                 OutlineKind kind, std::vector<ImportedLine>& out) {
    if (geometry.is_null()) return;  // a feature without geometry carries nothing to draw
    if (!geometry.is_object() || !geometry.contains("type") || !geometry["type"].is_string())
        Refuse(file, where, "a geometry without a type");
    const std::string type = geometry["type"].get<std::string>();
    // Handled before the coordinates are asked for, as a collection has "geometries" in their
    // place. Its members all share the name in `where`.
    if (type == "GeometryCollection") {
        if (!geometry.contains("geometries") || !geometry["geometries"].is_array())
            Refuse(file, where, "a geometry collection without geometries");
        for (const nlohmann::json& g : geometry["geometries"]) AddGeometry(file, where, g, kind, out);
        return;
    }
    if (!geometry.contains("coordinates")) Refuse(file, where, type + " without coordinates");
    const nlohmann::json& c = geometry["coordinates"];
    if (type == "Polygon") {
        AddPolygon(file, where, c, out);
    } else if (type == "MultiPolygon") {
        if (!c.is_array()) Refuse(file, where, "MultiPolygon coordinates are not a list");
        for (std::size_t i = 0; i < c.size(); ++i) AddPolygon(file, where + ", part " + std::to_string(i + 1), c[i], out);
    } else if (type == "LineString" || type == "MultiLineString") {
        if (kind == OutlineKind::Boundary) Refuse(file, where, type + " is no boundary: a boundary is a (Multi)Polygon");
        // A LineString is treated as a MultiLineString of one part, so both go through the loop
        // below. The part number is added to the name only when there are several.
        std::vector<nlohmann::json> parts;
        if (type == "LineString") parts.push_back(c);
        else if (c.is_array()) parts.assign(c.begin(), c.end());
        else Refuse(file, where, "MultiLineString coordinates are not a list");
        for (std::size_t i = 0; i < parts.size(); ++i) {
            ImportedLine line;
            line.name = where + (parts.size() > 1 ? ", part " + std::to_string(i + 1) : std::string());
            line.points = Positions(file, line.name, parts[i]);
            out.push_back(std::move(line));
        }
    } else {
        Refuse(file, where, "a " + type + " is neither a (multi)polygon nor a (multi)line");
    }
}

// Accepts three kinds of top-level object: a FeatureCollection, a single Feature, or a bare
// geometry, which is then named "geometry" in messages.
std::vector<ImportedLine> ReadGeoJson(const std::filesystem::path& file, const std::string& text, OutlineKind kind) {
    // Nesting is bounded while parsing: geometry collections are read recursively.
    nlohmann::json doc;
    jsonparse::Failure failure;
    if (!jsonparse::Parse(text, doc, failure)) Refuse(file, "", failure.Describe());
    std::vector<ImportedLine> lines;
    auto feature = [&](const nlohmann::json& f, std::size_t index) {
        // Counted from 1, with the name added when the properties hold one as a string: feature 3
        // "North".
        std::string where = "feature " + std::to_string(index + 1);
        if (!f.is_object()) Refuse(file, where, "a feature is not an object");
        if (f.contains("properties") && f["properties"].is_object() && f["properties"].contains("name") &&
            f["properties"]["name"].is_string())
            where += " \"" + f["properties"]["name"].get<std::string>() + "\"";
        // The member must be present, but it may be null: AddGeometry then adds nothing for this
        // feature.
        if (!f.contains("geometry")) Refuse(file, where, "a feature without geometry");
        AddGeometry(file, where, f["geometry"], kind, lines);
    };
    if (!doc.is_object() || !doc.contains("type") || !doc["type"].is_string())
        Refuse(file, "", "not a GeoJSON object (no type)");
    const std::string type = doc["type"].get<std::string>();
    if (type == "FeatureCollection") {
        if (!doc.contains("features") || !doc["features"].is_array()) Refuse(file, "", "a collection without features");
        for (std::size_t i = 0; i < doc["features"].size(); ++i) feature(doc["features"][i], i);
    } else if (type == "Feature") {
        feature(doc, 0);
    } else {
        AddGeometry(file, "geometry", doc, kind, lines);
    }
    return lines;
}

// Ignores case, so ".GeoJSON" counts as well. A file with another extension, or with none, is read
// as CSV.
bool IsGeoJson(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char ch) { return std::tolower(ch); });
    return ext == ".json" || ext == ".geojson";
}

CQWObjectPolyline* PolylineOf(const ImportedLine& line, COLORREF colour, float width) {
    CQWObjectPolyline* object = AfxGetObjectFactory()->CreateLine();
    for (const FLOATPOINT& p : line.points) object->AddPoint(p);
    object->SetClose(line.closed ? 1 : 0);
    object->SetName(line.name);
    QWLOGPEN pen;
    pen.lopnColor = pen.lopnColor2 = colour;
    pen.lopnWidth = width;
    object->SetLogPen(pen);
    return object;
}

// An outline from a GIS file is straight between its points: the layer's smoothing, which a
// line takes when it is added, is switched off again.
void AddStraight(CQWLayer& layer, CQWObjectPolyline* line) {
    layer.AddObject(line);
    line->NoSmoothLine();
}

}  // namespace

std::vector<ImportedLine> ReadOutlines(const std::filesystem::path& file, OutlineKind kind) {
    return ParseOutlines(ReadWhole(file), file, kind);
}

// The format comes from the name of `file` alone; the file is not opened here, so the text may
// have come from elsewhere.
std::vector<ImportedLine> ParseOutlines(const std::string& text, const std::filesystem::path& file, OutlineKind kind) {
    std::vector<ImportedLine> lines = IsGeoJson(file) ? ReadGeoJson(file, text, kind) : ReadCsv(file, text, kind);
    CheckLines(file, lines, kind);
    return lines;
}

// Refusals come first, then reading, then drawing, and the save is the last step. The database of
// the request is opened as the process-wide one and is not closed here.
NewProjectSummary NewProject(const NewProjectRequest& request) {
    std::error_code ec;
    if (std::filesystem::exists(request.mapPath, ec) && !request.replace)
        throw CFileException(request.mapPath.string() + " exists already: choose another name or give --replace");
    // With the error code passed in, a path that cannot be examined gives false and is reported as
    // missing.
    if (!std::filesystem::exists(request.dbPath, ec)) throw CFileException("no project database " + request.dbPath.string());

    // Everything is read and checked before the document is made.
    std::vector<ImportedLine> boundaries, faults;
    if (!request.boundary.empty()) boundaries = ReadOutlines(request.boundary, OutlineKind::Boundary);
    if (!request.faults.empty()) faults = ReadOutlines(request.faults, OutlineKind::Faults);
    CWellDataManager& wells = *CWellDataManager::Instance();
    wells.Open(request.dbPath.string());
    const CWellPosition* heads = wells.GetWellPosition();
    std::vector<WellMarker> markers;
    // Without a position table the loop does not run, and the empty marker list is refused below.
    for (int i = 0; heads && i < heads->GetRecordCount(); ++i) {
        const double x = heads->GetX(i), y = heads->GetY(i);
        // A well skipped here gets no marker and is not counted in the summary either.
        if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) >= 1e37 || std::fabs(y) >= 1e37) continue;
        markers.push_back({heads->GetName(i), FLOATPOINT(x, y)});
    }
    if (markers.empty()) throw CFileException(request.dbPath.string() + " holds no well with a position");

    NewProjectSummary summary;
    // The document is filled inside the inner scope, so the lock is released before Save.
    CQWMapFile doc;
    {
        auto lock = doc.Lock();
        CQWMap* map = doc.GetActiveMap();
        if (!map) map = doc.NewMap("Map");
        // All three layers are made even when no outline file was given, so the document has them
        // in any case.
        CQWLayer* boundaryLayer = map->NewLayer("Boundary", QW_COORDINATE_MAP);
        CQWLayer* faultLayer = map->NewLayer("Fault", QW_COORDINATE_MAP);
        CQWLayer* wellLayer = map->NewLayer("Well", QW_COORDINATE_MAP);
        for (const ImportedLine& line : boundaries) {
            // Holes are counted apart from the faults although they share the layer: a boundary
            // polygon with two holes and no fault file gives boundaries 1, holes 2 and faults 0.
            if (line.hole) {
                CQWObjectPolyline* hole = PolylineOf(line, RGB(0, 0, 0), 5.0f);
                hole->SetTypeName("下盘");
                AddStraight(*faultLayer, hole);
                ++summary.holes;
            } else {
                AddStraight(*boundaryLayer, PolylineOf(line, RGB(0, 0, 0), 5.0f));
                ++summary.boundaries;
            }
        }
        for (const ImportedLine& line : faults) {
            AddStraight(*faultLayer, PolylineOf(line, RGB(200, 0, 0), 4.0f));
            ++summary.faults;
        }
        AddWellMarkers(*wellLayer, markers);
        summary.wells = static_cast<int>(markers.size());
    }
    doc.Save(request.mapPath.string());
    return summary;
}

}  // namespace host
