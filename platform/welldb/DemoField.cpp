/*
 * Builds a synthetic oil field from a seed and stores it at the given path. Boundary, faults,
 * smooth surfaces, wells and their sands are first computed in memory; then a single writer puts
 * tables, strata, sands, connections and groups into the database and commits, and the
 * general-data store adds the point samples to the same file. One random engine feeds all of it,
 * so adding, removing or reordering a draw changes everything drawn later. Parts that must not
 * disturb the rest are derived from positions or well indexes instead.
 */
#include "platform/welldb/DemoField.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <random>

#include "platform/datastore/GeneralDataManager.h"
#include "platform/framework/Exceptions.h"
#include "platform/style/LogStyle.h"
#include "platform/welldb/TableDefinition.h"
#include "platform/welldb/WellDataManager.h"
#include "platform/welldb/WellDatabaseWriter.h"

using namespace demofield;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The standard distributions differ between libraries; drawing from the raw engine keeps the
// field the same everywhere.
class Random {
public:
    explicit Random(std::uint64_t seed) : m_engine(seed) {}
    // Keeps the top 53 bits of the engine's 64, as many as a double holds exactly, and scales them
    // by 2^-53. The result is at least 0 and stays below 1.
    double Uniform() { return static_cast<double>(m_engine() >> 11) * 0x1.0p-53; }
    double Uniform(double lo, double hi) { return lo + (hi - lo) * Uniform(); }

private:
    std::mt19937_64 m_engine;
};

// A smooth random surface with values roughly in -1..1: a few long waves and bumps.
class SmoothField {
public:
    // Takes 17 draws: three for each of three waves, then four for each of two bumps. Waves are
    // spread over the scale, while bump centres lie within one scale of (cx, cy).
    SmoothField(Random& r, double cx, double cy, double scale) {
        for (auto& w : m_waves) {
            double angle = r.Uniform(0, kPi);
            double length = scale * r.Uniform(0.8, 2.2);
            // Stores the wave as radians per metre along x and y plus a phase, so evaluating it
            // needs just one sine. The braces also fix the order of evaluation, which keeps the
            // phase draw last.
            w = {std::cos(angle) * 2 * kPi / length, std::sin(angle) * 2 * kPi / length, r.Uniform(0, 2 * kPi)};
        }
        for (auto& b : m_bumps)
            b = {cx + r.Uniform(-scale, scale), cy + r.Uniform(-scale, scale), scale * r.Uniform(0.3, 0.7),
                 r.Uniform(-1, 1)};
    }
    // Three sines reach at most 3 and two bumps at most 1.5 each, so the sum stays within 6 and
    // the result within 6 / 4.5 = 1.33 either way. Callers that need a hard limit must clamp, as
    // the unit thickness does.
    double operator()(double x, double y) const {
        double v = 0;
        for (const auto& w : m_waves) v += std::sin(w[0] * x + w[1] * y + w[2]);
        for (const auto& b : m_bumps) {
            double dx = (x - b[0]) / b[2], dy = (y - b[1]) / b[2];
            v += 1.5 * b[3] * std::exp(-(dx * dx + dy * dy));
        }
        return v / 4.5;
    }

private:
    std::array<std::array<double, 3>, 3> m_waves;
    std::array<std::array<double, 4>, 2> m_bumps;
};

// Signed distance to a polyline's side: positive to the left of its direction.
double SideOfLine(const std::vector<DEMOPOINT>& line, double x, double y) {
    // Finds the nearest segment and takes the sign from that one alone. For a line from (0,0) to
    // (10,0) and the point (3,4), t is 0.3, the distance 4 and the cross product 40, giving +4.
    // Consecutive points must differ, since len2 is a divisor; a line with fewer than two points
    // gives 0.
    double best = 1e300, side = 0;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        double ax = line[i].x, ay = line[i].y, bx = line[i + 1].x, by = line[i + 1].y;
        double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
        // The clamp keeps the foot point on the segment, so beyond an end the distance is measured
        // to the end point.
        double t = std::clamp(((x - ax) * dx + (y - ay) * dy) / len2, 0.0, 1.0);
        double px = ax + t * dx - x, py = ay + t * dy - y;
        double d = std::sqrt(px * px + py * py);
        // Strict comparison: when two segments are equally near, as at a shared vertex, the
        // earlier one decides the side.
        if (d < best) {
            best = d;
            side = (dx * (y - ay) - dy * (x - ax)) >= 0 ? 1 : -1;
        }
    }
    return side * best;
}

// Even-odd test: counts the edges crossed by a ray going from the point towards larger x. The
// polygon is closed implicitly by pairing the first point with the last, and an empty one contains
// nothing.
bool InsidePolygon(const std::vector<DEMOPOINT>& poly, double x, double y) {
    bool in = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        // Comparing with > on both ends counts a vertex on the ray for one half of the line only,
        // and skips horizontal edges, so the division below never has a zero divisor.
        if ((poly[i].y > y) != (poly[j].y > y) &&
            x < (poly[j].x - poly[i].x) * (y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
            in = !in;
    }
    return in;
}

struct Catalogue {
    const char* code;
    const char* name;
    COLORREF color;
    bool nullFacies;
};
// The codes must match those returned by FaciesOf, because wells, strata and point samples store
// the code while this table supplies its name and colour.
const Catalogue kFacies[] = {
    {"HD", "河道", RGB(255, 220, 60), false},
    {"HB", "河道边缘", RGB(250, 170, 80), false},
    {"DA", "天然堤", RGB(170, 210, 90), false},
    {"JK", "决口扇", RGB(120, 190, 230), false},
    {"NY", "泥岩", RGB(190, 190, 190), true},
};

// The thresholds are tested from high to low, so 0.3 gives HB and 0.1 gives DA. Without sand the
// channel value is ignored, which lets callers pass -1.
const char* FaciesOf(double channel, bool sand) {
    if (!sand) return "NY";
    if (channel > 0.45) return "HD";
    if (channel > 0.2) return "HB";
    if (channel > 0.0) return "DA";
    return "JK";
}

// Sediment units (grade 4) nest two to a grade-3 stratum, four to grade 2, eight to grade 1,
// sixteen to grade 0.
constexpr int kUnits = 16;
// Indexed by grade. Dividing a unit number by the entry gives the stratum's index in StratumNames:
// unit 5 is 5 / 2 = 2 in grade 3, "S2-3", and 5 / 4 = 1 in grade 2, "S2下".
const int kUnitsPerStratum[5] = {16, 8, 4, 2, 1};

// Names run from top to bottom, and there must be kUnits / kUnitsPerStratum[grade] of them,
// because callers index the list by unit. Grades 3 and 4 are generated: unit 5 of grade 4 is
// "S2-3-2".
std::vector<std::string> StratumNames(int grade) {
    switch (grade) {
    case 0: return {"沙河街组"};
    case 1: return {"沙二段", "沙三段"};
    case 2: return {"S2上", "S2下", "S3上", "S3下"};
    default: break;
    }
    std::vector<std::string> names;
    for (int s = 0; s < 2; ++s)
        for (int a = 1; a <= 4; ++a) {
            std::string base = "S" + std::to_string(2 + s) + "-" + std::to_string(a);
            if (grade == 3) names.push_back(base);
            else
                for (int b = 1; b <= 2; ++b) names.push_back(base + "-" + std::to_string(b));
        }
    return names;
}

// One sand body of a well, in metres of depth. unit and lastUnit differ when the sand cuts into
// the unit below; sums and connections go by the first.
struct Sand {
    int unit;        // first unit
    int lastUnit;
    double top;
    double thickness;
    double net;
};

// The arrays are filled for all units, even those outside firstDrilled..lastDrilled, so readers
// must check that range themselves. The extra entry of unitTop lets unitTop[k + 1] serve as the
// base of any unit k.
struct WellModel {
    std::string name;
    double x, y;
    std::array<double, kUnits + 1> unitTop;  // top of every unit and the base of the last
    std::array<double, kUnits> channel;
    std::vector<Sand> sands;
    int firstDrilled = 0;   // eroded units above are missing
    int lastDrilled = kUnits - 1;
};

}  // namespace

DEMOFIELD WriteDemoField(const std::string& path, const DEMOFIELDOPTIONS& o) {
    Random rnd(o.seed);
    DEMOFIELD field;
    const double cx = o.centerX, cy = o.centerY;
    // Half the extent of the grid, 3250 m by 2500 m with the default options. Most shapes below
    // are given as fractions of these two, so the field scales with the grid.
    const double a = o.spacing * o.columns / 2.0, b = o.spacing * o.rows / 2.0;

    // Boundary: a lobed ellipse around the well grid; wide enough for the grid's corners when
    // the wells are not clipped by it.
    double p1 = rnd.Uniform(0, 2 * kPi), p2 = rnd.Uniform(0, 2 * kPi);
    // Before growing, the radius factor lies between 0.97 and 1.19. A grid corner lies at up to
    // 1.41 in the same measure; with 1.7 the outline is at least 1.64, and the well area, shrunk
    // to 0.9, still about 1.48.
    const double grow = o.clipToBoundary ? 1.0 : 1.7;
    for (int i = 0; i < 36; ++i) {
        double t = 2 * kPi * i / 36;
        double r = grow * (1.08 + 0.07 * std::sin(2 * t + p1) + 0.04 * std::sin(3 * t + p2));
        field.boundary.push_back({cx + a * r * std::cos(t), cy + b * r * std::sin(t)});
    }
    std::vector<DEMOPOINT> wellArea;
    // Shrinking the outline by a tenth towards the centre keeps clipped wells and all point
    // samples off the boundary itself.
    for (const auto& p : field.boundary) wellArea.push_back({cx + (p.x - cx) * 0.9, cy + (p.y - cy) * 0.9});

    // Faults: a long one crossing the field from south-west to north-east, two short ones.
    std::vector<DEMOPOINT> mainFault;
    // The order of the points matters: running from south-west to north-east puts the north-west
    // side on the left, where SideOfLine is positive. The depth step, the zones and the well
    // groups all rely on that sign.
    for (int i = 0; i <= 6; ++i) {
        double t = i / 6.0;
        double bend = 0.12 * std::sin(kPi * t) * a;
        mainFault.push_back({cx - 0.75 * a + 1.3 * a * t - bend * 0.3, cy - 0.95 * b + 1.7 * b * t + bend});
    }
    field.faults.push_back(mainFault);
    field.faults.push_back({{cx + 0.35 * a, cy - 0.55 * b}, {cx + 0.5 * a, cy - 0.35 * b}, {cx + 0.62 * a, cy - 0.1 * b},
                            {cx + 0.7 * a, cy + 0.08 * b}});
    field.faults.push_back({{cx - 0.7 * a, cy + 0.25 * b}, {cx - 0.5 * a, cy + 0.4 * b}, {cx - 0.3 * a, cy + 0.5 * b}});
    // The two walls are built in step, so points with the same index face each other. The gap
    // southwards is 60 m at the ends and 100 m in the middle.
    for (int i = 0; i < 5; ++i) {
        double t = i / 4.0;
        double x = cx - 0.45 * a + 0.5 * a * t, y = cy - 0.7 * b + 0.1 * b * std::sin(kPi * t);
        field.normalFaultWall0.push_back({x, y});
        field.normalFaultWall1.push_back({x + 20 * std::sin(kPi * t), y - 60 - 40 * std::sin(kPi * t)});
    }

    // The order of these constructions is part of the result, since each takes its draws from the
    // shared engine. A larger scale gives a gentler surface; the channels have the smallest and
    // change fastest between wells.
    SmoothField structure(rnd, cx, cy, 2.5 * a);
    SmoothField porosity(rnd, cx, cy, 1.5 * a);
    SmoothField kelly(rnd, cx, cy, 3 * a);
    SmoothField saturation(rnd, cx, cy, 2 * a);
    std::vector<SmoothField> thickness, channel;
    for (int k = 0; k < kUnits; ++k) {
        thickness.emplace_back(rnd, cx, cy, 1.8 * a);
        channel.emplace_back(rnd, cx, cy, 0.9 * a);
    }
    const double contact = 1735.0;  // oil-water contact depth, m

    auto topOfField = [&](double x, double y) {
        // Depth grows downwards, so the smallest base value, 1650 m at the centre, is the crest.
        // It increases by 110 m at 1.3 half-extents along either axis, before the smooth relief is
        // added.
        double u = (x - cx) / (1.3 * a), v = (y - cy) / (1.3 * b);
        double depth = 1650 + 110 * (u * u + v * v) + 25 * structure(x, y);
        // The main fault drops its south-east side by 35 m over a narrow zone.
        depth += 17.5 * (1 - std::tanh(SideOfLine(mainFault, x, y) / 40.0));
        return depth;
    };

    // Wells on a jittered grid, named by row and column from the north-west.
    std::vector<WellModel> wells;
    for (int r = 0; r < o.rows; ++r)
        for (int c = 0; c < o.columns; ++c) {
            // The jitter is at most 0.16 of the spacing each way, so neighbours in a row stay at
            // least 0.68 spacings apart.
            double x = cx + (c - (o.columns - 1) / 2.0) * o.spacing + rnd.Uniform(-0.16, 0.16) * o.spacing;
            double y = cy + ((o.rows - 1) / 2.0 - r) * o.spacing + rnd.Uniform(-0.16, 0.16) * o.spacing;
            double jitter = rnd.Uniform(-1, 1);
            // The test comes after the three draws on purpose: a skipped grid node uses up as many
            // numbers as a kept one, so clipping does not move the other wells. Names keep their
            // grid row and column and therefore have gaps.
            if (o.clipToBoundary && !InsidePolygon(wellArea, x, y)) continue;
            WellModel w;
            w.name = "Z" + std::to_string(r + 1) + "-" + std::to_string(c + 1);
            w.x = x;
            w.y = y;
            double depth = topOfField(x, y);
            for (int k = 0; k < kUnits; ++k) {
                w.unitTop[static_cast<std::size_t>(k)] = depth;
                // The minimum of 2.5 m keeps the unit tops strictly increasing, even where the
                // surface falls below -1. A surface value of 1 with no jitter gives 10.5 m.
                depth += std::max(2.5, 7 + 3.5 * thickness[static_cast<std::size_t>(k)](x, y) + 0.3 * jitter);
                w.channel[static_cast<std::size_t>(k)] = channel[static_cast<std::size_t>(k)](x, y);
            }
            w.unitTop[kUnits] = depth;
            wells.push_back(std::move(w));
        }
    // A few wells with missing strata: two eroded at the crest, two stopped short.
    if (wells.size() > 20) {
        // Chosen by position in the list, and the size check keeps the four indexes valid and
        // distinct. firstDrilled = 2 drops units 0 and 1; lastDrilled = 11 drops units 12 to 15.
        wells[wells.size() / 2].firstDrilled = 2;
        wells[wells.size() / 2 + 1].firstDrilled = 1;
        wells[3].lastDrilled = kUnits - 5;
        wells[wells.size() - 4].lastDrilled = kUnits - 3;
    }
    for (auto& w : wells) {
        for (int k = w.firstDrilled; k <= w.lastDrilled; ++k) {
            double ch = w.channel[static_cast<std::size_t>(k)];
            // Below this value the unit has no sand. The facies point samples use the same limit.
            if (ch < -0.15) continue;
            double top = w.unitTop[static_cast<std::size_t>(k)], base = w.unitTop[static_cast<std::size_t>(k) + 1];
            double unitThick = base - top;
            // The share of sand grows with the channel value: 0.25 gives 0.57, or 3.99 m in a 7 m
            // unit, and from 0.85 on it is capped at 0.9. With the 0.05 left above it, a sand ends
            // inside its unit.
            double sandThick = unitThick * std::clamp(0.35 + 0.55 * (ch + 0.15), 0.2, 0.9);
            Sand s{k, k, top + 0.05 * unitThick, sandThick, 0};
            // Thick channel sands cut down into the next unit.
            if (ch > 0.55 && k + 1 <= w.lastDrilled && w.channel[static_cast<std::size_t>(k) + 1] > 0.2) {
                // The sand now runs through the base of its unit into 40 % of the next. With units
                // of 10 m and 8 m it is 9.5 + 3.2 = 12.7 m thick. The extra ++k keeps the next
                // unit from getting a sand of its own that would overlap this one.
                s.lastUnit = k + 1;
                s.thickness = (base - s.top) + 0.4 * (w.unitTop[static_cast<std::size_t>(k) + 2] - base);
                ++k;
            }
            // The oil share falls linearly from 1 at 10 m above the contact to 0 at 10 m below,
            // judged at the middle of the sand. A middle at 1730 m gives 0.75, so 10 m of sand
            // have 6 m net.
            double oilColumn = std::clamp((contact - (s.top + s.thickness / 2)) / 20.0 + 0.5, 0.0, 1.0);
            // Net is taken before thickness and top are rounded to centimetres, so it does not
            // inherit their rounding.
            s.net = std::round(s.thickness * 0.8 * oilColumn * 100) / 100;
            s.thickness = std::round(s.thickness * 100) / 100;
            s.top = std::round(s.top * 100) / 100;
            w.sands.push_back(s);
        }
    }

    if (std::filesystem::exists(path)) {
        // A file without wells is accepted and filled. The check comes before the writer exists,
        // and the reader goes out of scope before the writer takes the same path.
        CWellDataManager existing;
        existing.Open(path);
        if (existing.GetWellPosition()->GetRecordCount() > 0)
            throw CFileException("the demo field needs a database without wells: " + path);
    }
    CWellDatabaseWriter writer(path);
    const std::string wellTable = welldb::WELL_TABLE;
    writer.DefineColumn(wellTable, KELLY, "补心海拔(m)", COLUMN_TYPE_NUMBER);
    writer.DefineColumn(wellTable, POROSITY, "孔隙度(%)", COLUMN_TYPE_NUMBER);
    writer.DefineColumn(wellTable, PERMEABILITY, "渗透率(mD)", COLUMN_TYPE_NUMBER);
    writer.DefineColumn(wellTable, SAND_THICKNESS, "砂岩厚度(m)", COLUMN_TYPE_NUMBER);
    writer.DefineColumn(wellTable, NET_THICKNESS, "有效厚度(m)", COLUMN_TYPE_NUMBER);
    writer.DefineColumn(wellTable, OIL_SATURATION, "含油饱和度(%)", COLUMN_TYPE_NUMBER);
    writer.DefineColumn(wellTable, FACIES, "沉积相", COLUMN_TYPE_TEXT);
    writer.DefineColumn(wellTable, WELL_TYPE, "井别", COLUMN_TYPE_TEXT);
    writer.DefineColumn(wellTable, ZONE, "开发区块", COLUMN_TYPE_TEXT);
    // All five grades get the same columns. The names registered here come from the same function
    // as those used for the rows later, so the two agree.
    for (int g = 0; g < 5; ++g) {
        std::string t = CWellDataManager::GetStratumTableName(g);
        writer.DefineColumn(t, welldb::COL_TOP, "顶深(m)", COLUMN_TYPE_NUMBER);
        writer.DefineColumn(t, STRATUM_BOTTOM, "底深(m)", COLUMN_TYPE_NUMBER);
        writer.DefineColumn(t, STRATUM_SAND, "砂厚(m)", COLUMN_TYPE_NUMBER);
        writer.DefineColumn(t, NET_THICKNESS, "有效厚度(m)", COLUMN_TYPE_NUMBER);
        writer.DefineColumn(t, POROSITY, "孔隙度(%)", COLUMN_TYPE_NUMBER);
        writer.DefineColumn(t, FACIES, "沉积相", COLUMN_TYPE_TEXT);
        writer.DefineColumn(t, INTERPRETATION, "电测解释", COLUMN_TYPE_TEXT);
        for (const auto& n : StratumNames(g)) writer.AddStratumName(g, n);
    }
    // Grade 4 is the one where a stratum is exactly one unit.
    writer.SetSedimentUnitGrade(4);
    for (const auto& f : kFacies) {
        QWLOGPEN pen;
        // The outline is the fill colour at half brightness: (255, 220, 60) becomes (127, 110,
        // 30).
        pen.lopnColor = pen.lopnColor2 = RGB(GetRValue(f.color) / 2, GetGValue(f.color) / 2, GetBValue(f.color) / 2);
        pen.lopnWidth = 2.0f;
        QWLOGBRUSH brush;
        brush.lbColor = brush.lbColor2 = f.color;
        writer.AddFacies(f.code, f.name, pen, brush, f.nullFacies);
    }

    // Development zones: the two sides of the main fault, the west side split north and
    // south, with a small zone of its own inside the east side; some wells have none. Drawn
    // from the positions alone, so the random draws of the other columns stay the same.
    const DEMOPOINT islandCentre{cx + 0.45 * a, cy + 0.3 * b};
    // The tests go from special to general: wells 4, 13, 22 and so on get no zone, then the small
    // circle wins over the side of the fault. The index i is the well's place in the list, counted
    // from zero.
    auto ZoneOf = [&](double x, double y, std::size_t i) {
        if (i % 9 == 4) return CQWVariant::Null();
        if (std::hypot(x - islandCentre.x, y - islandCentre.y) < 0.9 * o.spacing) return CQWVariant::Text("高产区");
        if (SideOfLine(mainFault, x, y) > 0) return CQWVariant::Text(y > cy ? "西北区" : "西南区");
        return CQWVariant::Text("东区");
    };
    auto round2 = [](double v) { return std::round(v * 100) / 100; };
    for (std::size_t i = 0; i < wells.size(); ++i) {
        const WellModel& w = wells[i];
        double por = 14 + 6 * porosity(w.x, w.y);
        double sand = 0, net = 0;
        for (const auto& s : w.sands) {
            sand += s.thickness;
            net += s.net;
        }
        // The column carries both kinds of missing value: wells 5, 16, 27 get the numeric null
        // value, wells 8, 25, 42 a real null. Where both rules meet, as at index 93, the later
        // line wins and the value is null.
        CQWVariant so = CQWVariant::Number(round2(55 + 15 * saturation(w.x, w.y)));
        if (i % 11 == 5) so = CQWVariant::Number(field.nullValue);
        if (i % 17 == 8) so = CQWVariant::Null();
        // Sands were added from the top down, so this is the uppermost one, not the thickest. It
        // decides the facies of the well row.
        const Sand* main = w.sands.empty() ? nullptr : &w.sands.front();
        // Permeability follows from the unrounded porosity: 14 % gives exp(2.7), about 14.88. A
        // well without sand gets the facies NY, and every fourth well, starting with index 1, is a
        // water injector.
        writer.AddWell(w.name, round2(w.x), round2(w.y),
                       {{KELLY, CQWVariant::Number(round2(12 + 4 * kelly(w.x, w.y)))},
                        {POROSITY, CQWVariant::Number(round2(por))},
                        {PERMEABILITY, CQWVariant::Number(round2(std::exp(0.3 * por - 1.5)))},
                        {SAND_THICKNESS, CQWVariant::Number(round2(sand))},
                        {NET_THICKNESS, CQWVariant::Number(round2(net))},
                        {OIL_SATURATION, so},
                        {FACIES, CQWVariant::Text(FaciesOf(main ? w.channel[static_cast<std::size_t>(main->unit)] : -1,
                                                           main != nullptr))},
                        {WELL_TYPE, CQWVariant::Text(i % 4 == 1 ? "注水井" : "油井")},
                        {ZONE, ZoneOf(w.x, w.y, i)}});
        // Filled in step with AddWell and with the same rounding, so names and heads match the
        // table row by row.
        field.wellNames.push_back(w.name);
        field.wellHeads.push_back({round2(w.x), round2(w.y)});
        // Every seventh well is deviated: it drifts up to 150 m away from its head.
        if (i % 7 == 3) {
            // This draw happens for deviated wells only, so changing which wells deviate also
            // moves the point samples drawn further down.
            double angle = 2 * kPi * rnd.Uniform();
            for (double md : {800.0, 1400.0, 2000.0}) {
                // Drift starts at 600 m and grows evenly: about 21 m at 800, 86 m at 1400 and the
                // full 150 m at 2000. All three points lie in the same direction from the head.
                double drift = 150 * std::min(1.0, (md - 600) / 1400);
                writer.AddDeviationPoint(w.name, md, round2(w.x + drift * std::cos(angle)),
                                         round2(w.y + drift * std::sin(angle)));
            }
        }
    }

    // Stratum rows of every grade; a stratum is missing in a well when none of its units was
    // drilled there.
    for (int g = 0; g < 5; ++g) {
        auto names = StratumNames(g);
        int per = kUnitsPerStratum[g];
        for (const auto& w : wells)
            for (std::size_t s = 0; s < names.size(); ++s) {
                // First and last unit of the stratum, cut below to what the well drilled. A well
                // starting at unit 2 keeps the first grade-2 stratum, units 0 to 3, but its top
                // becomes that of unit 2; in grade 4 its first two strata are left out.
                int u0 = static_cast<int>(s) * per, u1 = u0 + per - 1;
                if (u1 < w.firstDrilled || u0 > w.lastDrilled) continue;
                u0 = std::max(u0, w.firstDrilled);
                u1 = std::min(u1, w.lastDrilled);
                double top = w.unitTop[static_cast<std::size_t>(u0)], bottom = w.unitTop[static_cast<std::size_t>(u1) + 1];
                // A sand counts wholly in the stratum of its first unit. One that spans units 3
                // and 4 adds nothing to the second grade-2 stratum, which may then show no sand.
                // Starting best at -1 lets the first sand be taken, and of equal ones the upper
                // stays.
                double sand = 0, net = 0, best = -1;
                const Sand* thickest = nullptr;
                for (const auto& sd : w.sands)
                    if (sd.unit >= u0 && sd.unit <= u1) {
                        sand += sd.thickness;
                        net += sd.net;
                        if (sd.thickness > best) {
                            best = sd.thickness;
                            thickest = &sd;
                        }
                    }
                const char* fluid = "干层";
                if (thickest) {
                    double mid = thickest->top + thickest->thickness / 2;
                    // Judged at the middle of the thickest sand: above 1727 m oil, from there to
                    // 1743 m oil with water, deeper water. A stratum without sand keeps the dry
                    // label.
                    fluid = mid < contact - 8 ? "油层" : mid < contact + 8 ? "油水同层" : "水层";
                }
                double ch = thickest ? w.channel[static_cast<std::size_t>(thickest->unit)] : -1;
                // Porosity is the well's value plus a small step by the first drilled unit, so
                // strata differ: unit 7 adds 0.2 * 2 = 0.4.
                writer.AddStratum(g, w.name, names[s], round2(top),
                                  {{STRATUM_BOTTOM, CQWVariant::Number(round2(bottom))},
                                   {STRATUM_SAND, CQWVariant::Number(round2(sand))},
                                   {NET_THICKNESS, CQWVariant::Number(round2(net))},
                                   {POROSITY, CQWVariant::Number(round2(14 + 6 * porosity(w.x, w.y) + 0.2 * (u0 % 5)))},
                                   {FACIES, CQWVariant::Text(FaciesOf(ch, thickest != nullptr))},
                                   {INTERPRETATION, CQWVariant::Text(fluid)}});
            }
    }

    // Sand units, listed in every grade by the strata that hold them.
    for (int g = 0; g < 5; ++g) {
        auto names = StratumNames(g);
        // Integer division turns units into strata. A sand over units 3 and 4 is listed under
        // "S2-2" and "S2-3" in grade 3, but has the same stratum at both ends in grade 1.
        int per = kUnitsPerStratum[g];
        for (const auto& w : wells)
            for (const auto& s : w.sands)
                writer.AddFineStratum(w.name, g, s.top, s.thickness, names[static_cast<std::size_t>(s.unit / per)],
                                      names[static_cast<std::size_t>(s.lastUnit / per)], s.net);
    }

    // Connections between neighbouring wells whose sands of one unit belong to one body.
    for (std::size_t i = 0; i < wells.size(); ++i)
        for (std::size_t j = i + 1; j < wells.size(); ++j) {
            const WellModel &p = wells[i], &q = wells[j];
            double d = std::hypot(p.x - q.x, p.y - q.y);
            // Wells two grid steps apart are at least 1.68 spacings from each other even with
            // jitter, so this limit leaves direct and diagonal neighbours, and drops diagonal ones
            // that jitter pushed too far apart.
            if (d > 1.5 * o.spacing) continue;
            for (const auto& sp : p.sands)
                for (const auto& sq : q.sands) {
                    // Only first units are compared, so a sand that cuts down from above is not
                    // joined to a neighbour's sand of the lower unit.
                    if (sp.unit != sq.unit) continue;
                    double mx = (p.x + q.x) / 2, my = (p.y + q.y) / 2;
                    // The channel must also hold halfway between the wells, with a stricter limit
                    // than the -0.15 for a sand in a well. Two sands with a gap between them stay
                    // unconnected.
                    if (channel[static_cast<std::size_t>(sp.unit)](mx, my) < 0.0) continue;
                    writer.AddConnection(p.name, q.name, round2(sp.top + sp.thickness / 2),
                                         round2(sq.top + sq.thickness / 2));
                }
        }

    // A thin lower bar in the first unit of the western wells, under a thin first sand or on
    // its own: a second sand body there, so the first unit holds sands of two ordinals. Drawn
    // from the positions alone and written after everything else, so the data above stays.
    std::vector<Sand> bars(wells.size(), Sand{0, 0, 0, 0, 0});
    for (std::size_t i = 0; i < wells.size(); ++i) {
        const WellModel& w = wells[i];
        // An eroded first unit leaves no place for the bar. Entries skipped here keep thickness 0,
        // which the loops below read as no bar.
        if (w.firstDrilled > 0 || w.x > cx + 0.2 * a) continue;
        const double top = w.unitTop[0], unitThick = w.unitTop[1] - top;
        // The bar fills 0.72 to 0.90 of the unit, so whatever lies above must end by 0.68. A
        // channel value of 0.25 ends its sand at 0.62 and leaves room; 0.5 ends it near 0.76 and
        // does not.
        const bool roomBelow = std::none_of(w.sands.begin(), w.sands.end(), [&](const Sand& sd) {
            return sd.unit == 0 && (sd.lastUnit > 0 || sd.top + sd.thickness > top + 0.68 * unitThick);
        });
        if (!roomBelow) continue;
        // Kept apart from the well's own sands, so the sums, facies and fluids already written do
        // not include the bars.
        Sand& bar = bars[i];
        bar.top = std::round((top + 0.72 * unitThick) * 100) / 100;
        bar.thickness = std::round(0.18 * unitThick * 100) / 100;
        const double oilColumn = std::clamp((contact - (bar.top + bar.thickness / 2)) / 20.0 + 0.5, 0.0, 1.0);
        bar.net = std::round(bar.thickness * 0.8 * oilColumn * 100) / 100;
    }
    for (int g = 0; g < 5; ++g) {
        // Unit 0 belongs to the first stratum in every grade, so the first name serves as both
        // upper and lower stratum.
        const std::string first = StratumNames(g).front();
        for (std::size_t i = 0; i < wells.size(); ++i)
            if (bars[i].thickness > 0)
                writer.AddFineStratum(wells[i].name, g, bars[i].top, bars[i].thickness, first, first, bars[i].net);
    }
    for (std::size_t i = 0; i < wells.size(); ++i)
        for (std::size_t j = i + 1; j < wells.size(); ++j) {
            // Bars of neighbouring wells are joined by distance alone, without the channel test
            // used for the other sands.
            if (!(bars[i].thickness > 0 && bars[j].thickness > 0)) continue;
            if (std::hypot(wells[i].x - wells[j].x, wells[i].y - wells[j].y) > 1.5 * o.spacing) continue;
            writer.AddConnection(wells[i].name, wells[j].name, round2(bars[i].top + bars[i].thickness / 2),
                                 round2(bars[j].top + bars[j].thickness / 2));
        }

    // The same side test as for the zones, but every well gets a group, including those without a
    // zone.
    for (const auto& w : wells)
        writer.AddWellToGroup(SideOfLine(mainFault, w.x, w.y) > 0 ? GROUP_WEST : GROUP_EAST, w.name);
    // The point data go into the same file through another manager, so the writer's work is
    // committed before that one opens it.
    writer.Commit();

    // Point data: porosity samples and facies observations between the wells.
    CGeneralDataManager store;
    store.Open(path);
    // The file may have held sets of these names already, since the check at the start looks at
    // wells only. Removing them first leaves just the new samples.
    store.GetPointDataManager()->DeletePointData(POROSITY_POINTS);
    store.GetPointDataManager()->DeletePointData(FACIES_POINTS);
    auto por = std::make_unique<CPointData>(POROSITY_POINTS, POINTDATA_TYPE_NUMBER);
    auto fac = std::make_unique<CPointData>(FACIES_POINTS, POINTDATA_TYPE_TEXT);
    // Draws positions in the bounding rectangle until 40 fall inside the well area, giving up
    // after 400 tries, so there may be fewer. A rejected try still uses two draws.
    for (int k = 0; por->GetRecordCount() < 40 && k < 400; ++k) {
        double x = cx + rnd.Uniform(-a, a), y = cy + rnd.Uniform(-b, b);
        if (!InsidePolygon(wellArea, x, y)) continue;
        double value = round2(14 + 6 * porosity(x, y));
        // One sample lost its value, as happens with real data.
        por->AddRecord(round2(x), round2(y), "", por->GetRecordCount() == 7 ? POINTDATA_NO_VALUE : value);
        // Both sets get a record at the same place, so their indexes correspond. The facies is
        // that of the first unit, with sand present from -0.15 on as in the wells.
        fac->AddRecord(round2(x), round2(y), FaciesOf(channel[0](x, y), channel[0](x, y) >= -0.15), 0);
    }
    // Ownership moves to the manager; por and fac must not be used after this. Save then writes
    // the store back to the file.
    store.GetPointDataManager()->AddPointData(std::move(por));
    store.GetPointDataManager()->AddPointData(std::move(fac));
    store.Save(path);
    return field;
}
