/*
 * Turns JSON text into arguments for the meshline library, runs the calls the input asks for and
 * gives back JSON text with a status. Both public functions hand a body to RunJson, which parses
 * the text and maps input faults to status 2. Run passes one set of nodes, index lists and
 * triangles along: a network is read or built, interpolation writes values into its nodes, and
 * contouring then reads them. CrossValidateRun needs no network and works on the merged data
 * points alone.
 */
#include "platform/meshline/tool/MeshlineJson.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <map>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "platform/framework/JsonParse.h"
#include "platform/meshline/Interpolation.h"
#include "platform/meshline/Meshline.h"

namespace {

using nlohmann::json;

// The input's fault that stops the run before any library call.
struct BadInput : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The progress sink of one run: step and position calls are dropped, texts are kept for "reports".
// The problem lists that Run's finish reads sit in the base class.
class CollectingProgress : public IProgressMess {
public:
    void Start(int, int, const std::string&) override {}
    void Step(int) override {}
    void SetPos(int, const std::string&) override {}
    void SetText(const std::string& text) override { texts.push_back(text); }
    std::vector<std::string> texts;  // what the library said of its run (kriging's model, ...)
};

// A whole number of the type's range; a fractional, huge or non-number value is refused
// (converting it would be undefined).
template <typename Int>
Int Whole(const json& v, const char* what) {
    using Limits = std::numeric_limits<Int>;
    // The unsigned test must come first, because is_number_integer is also true for unsigned
    // numbers and reading one above the int64 range as signed would change its value.
    if (v.is_number_unsigned()) {
        const auto n = v.get<std::uint64_t>();
        if (n <= static_cast<std::uint64_t>(Limits::max())) return static_cast<Int>(n);
    } else if (v.is_number_integer()) {
        const auto n = v.get<std::int64_t>();
        // A negative n is settled by the first comparison, and n < 0 then skips the unsigned cast,
        // which would turn it into a huge number. For an unsigned Int the minimum is 0, so -1 is
        // refused.
        if (n >= static_cast<std::int64_t>(Limits::min()) && (n < 0 || static_cast<std::uint64_t>(n) <= static_cast<std::uint64_t>(Limits::max())))
            return static_cast<Int>(n);
    } else if (v.is_number_float()) {
        // A whole number written as a float is accepted: 3.0 gives 3, while 2.5 differs from its
        // truncation and falls through to the throw.
        const double d = v.get<double>();
        if (std::isfinite(d) && d == std::trunc(d) && d >= static_cast<double>(Limits::min()) &&
            d <= static_cast<double>(Limits::max()))
            return static_cast<Int>(d);
    }
    throw BadInput(std::string("\"") + what + "\" expects whole numbers in range");
}

// The first bad element throws, so a caller gets the whole list or none of it.
template <typename Int>
std::vector<Int> WholeList(const json& v, const char* what) {
    if (!v.is_array()) throw BadInput(std::string("\"") + what + "\" expects a list");
    std::vector<Int> out;
    out.reserve(v.size());
    for (const json& e : v) out.push_back(Whole<Int>(e, what));
    return out;
}

// The fallback stands in for an absent member only; one that is present but null is refused by
// Whole.
template <typename Int>
Int WholeMember(const json& in, const char* key, Int fallback) {
    return in.contains(key) ? Whole<Int>(in[key], key) : fallback;
}

// An absent member reads as 0.0, so callers cannot tell it from a written 0.
double Number(const json& in, const char* key) {
    if (!in.contains(key)) return 0.0;
    if (!in[key].is_number()) throw BadInput(std::string("\"") + key + "\" expects a number");
    return in[key].get<double>();
}

// Points keep the length they have in the input. A point that is not a list of numbers makes get
// throw a json exception, which RunJson reports as a member of the wrong shape.
MlLine ReadLine(const json& j, const char* what) {
    if (!j.is_array()) throw BadInput(std::string("\"") + what + "\" expects a list of points");
    MlLine line;
    for (const auto& p : j) line.push_back(p.get<std::vector<double>>());
    return line;
}

// Nodes a network of that step lays over the boundary's extent (triangles of side `step`).
double EstimatedNodes(const MlLine& boundary, double step) {
    // An estimate of 0 passes the node limit in Run, so a missing or negative step goes on to the
    // library, which decides about it.
    if (boundary.empty() || !(step > 0)) return 0;
    double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
    for (const MlPoint& p : boundary) {
        if (p.size() < 2) continue;
        minX = std::min(minX, p[0]);
        maxX = std::max(maxX, p[0]);
        minY = std::min(minY, p[1]);
        maxY = std::max(maxY, p[1]);
    }
    // With no usable point the extremes are still infinite and crossed, and the extent would be
    // meaningless.
    if (!(maxX >= minX && maxY >= minY)) return 0;
    // In a lattice of equilateral triangles each node takes up step * step * sqrt(3) / 2 of area.
    // An extent of 100 by 100 with step 10 gives 10000 / 86.6, about 115, plus 4 for a four-point
    // boundary: about 119.
    return (maxX - minX) * (maxY - minY) / (step * step * std::sqrt(3.0) / 2) + boundary.size();
}

int Run(const json& in, json& out, double maxNodes) {
    CollectingProgress progress;
    MeshlineProgress() = &progress;
    // Declared after progress, so it is destroyed first: the library's pointer is cleared before
    // its target dies, on a normal return as well as on a throw.
    struct Reset {
        ~Reset() { MeshlineProgress() = nullptr; }
    } reset;
    // Completes the output on success and on a failed stage alike, and returns the exit status: 0
    // or 1. The text list may be shorter than the code list, hence the bound check for each text.
    auto finish = [&](bool ok, const char* stage) {
        out["ok"] = ok;
        if (!ok) out["stage"] = stage;
        json problems = json::array();
        for (size_t k = 0; k < progress.m_problemCodes.size(); ++k)
            problems.push_back({{"code", progress.m_problemCodes[k]},
                                {"index", progress.m_problemIndexes[k]},
                                {"text", k < progress.m_problemTexts.size() ? progress.m_problemTexts[k] : ""}});
        out["problems"] = problems;
        out["reports"] = progress.texts;
        return ok ? 0 : 1;
    };
    if (!in.is_object()) throw BadInput("the input is not an object");

    MlNodes nodes;
    MlIndexLists lists;
    MlTriangles triangles;
    std::vector<MlPoint> dataPoints;
    if (in.contains("dataPoints")) dataPoints = ReadLine(in["dataPoints"], "dataPoints");
    // A given network takes precedence: when nodes and triangles are both present, a "boundary"
    // beside them is not read.
    if (in.contains("nodes") && in.contains("triangles")) {
        const std::vector<MlPoint> given = ReadLine(in["nodes"], "nodes");
        for (const MlPoint& n : given)
            if (n.size() > MlNodes::kWidth) throw BadInput("\"nodes\" expects {x, y, z, kind} per node");
        nodes = MlNodes(given);
        if (!in["triangles"].is_array()) throw BadInput("\"triangles\" expects a list");
        for (const auto& t : in["triangles"]) {
            std::vector<long> rec = WholeList<long>(t, "triangles");
            // The short form is spread to the corner slots 0, 3 and 6 of a record: {4, 7, 9}
            // becomes {4, 0, 0, 7, 0, 0, 9}. The copy below leaves the remaining slots as the
            // empty record has them.
            if (rec.size() == 3) rec = {rec[0], 0, 0, rec[1], 0, 0, rec[2]};  // corners only
            if (rec.size() > MlTriangles::kWidth) throw BadInput("\"triangles\" expects 3 or 9 integers per triangle");
            // A long may be wider than 32 bits, so the range is checked before the copy into the
            // record.
            for (long v : rec)
                if (v < INT32_MIN || v > INT32_MAX) throw BadInput("\"triangles\" holds an index out of range");
            triangles.push_back({});
            std::copy(rec.begin(), rec.end(), triangles.back().begin());
        }
        // A given network gets a single index list naming every node in order, {0, 1, 2} for three
        // nodes; in the other branch the library fills the lists.
        std::vector<long> all(nodes.size());
        for (size_t k = 0; k < all.size(); ++k) all[k] = long(k);
        lists.push_back(all);
    } else if (in.contains("boundary")) {
        std::vector<MlLine> faults;
        std::vector<MlLinePair> reverse;
        if (in.contains("faults")) {
            if (!in["faults"].is_array()) throw BadInput("\"faults\" expects a list");
            for (const auto& f : in["faults"]) faults.push_back(ReadLine(f, "faults"));
        }
        if (in.contains("reverseFaults")) {
            if (!in["reverseFaults"].is_array()) throw BadInput("\"reverseFaults\" expects a list");
            // at throws on a missing half of the pair or on a value that is not a list, which ends
            // as status 2.
            for (const auto& r : in["reverseFaults"])
                reverse.emplace_back(ReadLine(r.at(0), "reverseFaults"), ReadLine(r.at(1), "reverseFaults"));
        }
        MlLine boundary = ReadLine(in["boundary"], "boundary");
        // Gives each boundary point exactly x, y and z, with zeros for what is missing, so the
        // estimate below finds both coordinates in every point.
        for (auto& p : boundary) p.resize(3, 0.0);
        const double step = Number(in, "step");
        // Written as a negated <= so that a NaN estimate is refused too, such as an infinite width
        // times a zero height. Inside this if, nodes is the estimate and hides the node table.
        if (const double nodes = EstimatedNodes(boundary, step); !(nodes <= maxNodes)) {
            throw BadInput("\"step\" " + std::to_string(step) + " would lay about " + std::to_string(nodes) +
                           " nodes over the boundary, more than " + std::to_string(maxNodes));
        }
        if (!OvGenerateTriangleNet(faults, reverse, boundary, dataPoints, step, nodes, lists, triangles))
            return finish(false, "network");
    } else {
        throw BadInput("the input needs \"nodes\" and \"triangles\", or a \"boundary\"");
    }

    if (in.contains("method")) {
        std::vector<MlPoint> hard = in.contains("hardData") ? ReadLine(in["hardData"], "hardData") : dataPoints;
        std::vector<int> fixed = in.contains("fixed") ? WholeList<int>(in["fixed"], "fixed") : std::vector<int>();
        // One flag per node: missing flags become 0 and surplus ones are dropped.
        fixed.resize(nodes.size(), 0);
        std::vector<double> values;
        if (!OvInterploateTrangleNet({}, nodes, lists, triangles, fixed, hard, Whole<unsigned>(in["method"], "method"),
                                     WholeMember<int>(in, "useFaults", 0), WholeMember<unsigned>(in, "smoothFactor", 0u),
                                     WholeMember<int>(in, "smoothCount", 0), values))
            return finish(false, "interpolation");
        // The values go into the z slot before the nodes are listed and contoured, so the output
        // and the contour lines show the same surface.
        for (size_t k = 0; k < values.size() && k < nodes.size(); ++k) nodes[k][2] = values[k];
    }
    // Written before contouring, so a failure at the "contour" stage still delivers the network,
    // while a failure at an earlier stage leaves it out.
    json nodeList = json::array(), triangleList = json::array();
    for (const auto n : nodes) nodeList.push_back(n.ToVector());
    for (const auto t : triangles) triangleList.push_back(t.ToVector());
    out["nodes"] = std::move(nodeList);
    out["triangles"] = std::move(triangleList);

    if (in.contains("levels")) {
        std::vector<MlPoint> points;
        std::vector<std::vector<int>> lines, rings;
        std::vector<double> lineValues, ringValues;
        if (!in["levels"].is_array()) throw BadInput("\"levels\" expects a list");
        // An absent "contourStep" is passed as 0.
        if (!OvGenerateAndFillContour(nodes, lists, triangles, in["levels"].get<std::vector<double>>(),
                                      Number(in, "contourStep"), points, lines, lineValues, rings, ringValues))
            return finish(false, "contour");
        json pts = json::array();
        for (const auto& p : points) pts.push_back({p[0], p[1]});
        out["points"] = pts;
        out["lines"] = lines;
        out["lineValues"] = lineValues;
        out["rings"] = rings;
        out["ringValues"] = ringValues;
    }
    return finish(true, "");
}


const char* MethodName(unsigned method) {
    switch (method) {
        case kMethodInverseDistance: return "inverse-distance";
        case kMethodKriging: return "kriging";
        case kMethodThinPlateSpline: return "thin-plate-spline";
        case kMethodDiscreteSmooth: return "discrete-smooth";
        default: return "unknown";
    }
}

// The hard data as the interpolation takes them: missing values (FLT_MAX, not finite) left
// out, points at one place merged into their mean.
std::vector<meshline::HardDatum> UsableData(const std::vector<MlPoint>& points) {
    // Sum and count per exact (x, y); the map sorts its keys, so order remembers which place came
    // first. Values 10 and 14 at one place become a single datum of 12. Left unmerged, a twin
    // would remain at the very place of the datum being left out.
    std::map<std::pair<double, double>, std::pair<double, int>> at;
    std::vector<std::pair<double, double>> order;
    for (const MlPoint& p : points) {
        if (p.size() < 3 || !std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]) || p[2] == FLT_MAX)
            continue;
        auto [it, fresh] = at.try_emplace({p[0], p[1]}, 0.0, 0);
        if (fresh) order.push_back(it->first);
        it->second.first += p[2];
        it->second.second += 1;
    }
    std::vector<meshline::HardDatum> data;
    for (const auto& xy : order) {
        const auto& [sum, count] = at[xy];
        data.push_back({xy.first, xy.second, sum / count});
    }
    return data;
}

// A method given by the caller wins over the input's "method"; if both are absent or negative, the
// three methods listed below are run.
int CrossValidateRun(const json& in, int method, json& out, std::string& printed) {
    if (!in.is_object()) throw BadInput("the input is not an object");
    const char* member = in.contains("hardData") ? "hardData" : "dataPoints";
    if (!in.contains(member)) throw BadInput("cross-validation needs \"hardData\" or \"dataPoints\"");
    const std::vector<meshline::HardDatum> data = UsableData(ReadLine(in[member], member));
    if (method < 0 && in.contains("method")) method = Whole<int>(in["method"], "method");
    std::vector<unsigned> methods;
    if (method >= 0)
        methods.push_back(static_cast<unsigned>(method));
    else
        methods = {kMethodInverseDistance, kMethodKriging, kMethodThinPlateSpline};
    json results = json::array();
    int rc = 0;
    char line[256];
    for (unsigned m : methods) {
        meshline::CrossValidation cv;
        // A failing method adds its reason to printed and sets status 1, but the loop goes on, so
        // the results of the others are still delivered.
        if (!meshline::CrossValidate(data, m, cv)) {
            printed += std::string(MethodName(m)) +
                       (m == kMethodKriging || m == kMethodInverseDistance || m == kMethodThinPlateSpline
                            ? ": too few usable data or a singular system\n"
                            : ": cross-validates only inverse distance (0), kriging (2) and thin-plate spline (3)\n");
            rc = 1;
            continue;
        }
        json r = {{"method", m}, {"name", MethodName(m)}, {"count", cv.count}, {"rmse", cv.rmse},
                  {"meanError", cv.meanError}};
        std::snprintf(line, sizeof line, "%-18s count %d rmse %.6g mean error %.6g\n", MethodName(m), cv.count, cv.rmse,
                      cv.meanError);
        printed += line;
        if (m == kMethodKriging) {
            r["kriging"] = meshline::DescribePlan(cv.plan);
            printed += "  " + meshline::DescribePlan(cv.plan) + "\n";
        }
        results.push_back(r);
    }
    out["ok"] = rc == 0;
    out["crossValidation"] = results;
    return rc;
}

// Parses, runs `body` and writes the output, turning every input fault into status 2.
template <class Body>
int RunJson(const std::string& input, std::string& output, std::string& error, Body body) {
    json in;
    jsonparse::Failure failure;
    if (!jsonparse::Parse(input, in, failure)) {
        error = "the input is not valid JSON: " + failure.Describe();
        return 2;
    }
    json out;
    int rc = 0;
    try {
        rc = body(in, out);
    } catch (const BadInput& e) {
        error = e.what();
        return 2;
    } catch (const json::exception& e) {
        error = std::string("the input has a member of the wrong shape: ") + e.what();
        return 2;
    }
    // dump throws on a string that is not valid UTF-8, which the library's texts could bring in; a
    // non-finite number would be written as null.
    try {
        // The library's results are finite; anything else would not be JSON.
        output = out.dump();
    } catch (const json::exception& e) {
        error = std::string("the results cannot be written as JSON: ") + e.what();
        return 2;
    }
    return rc;
}

}  // namespace

int CrossValidateMeshlineJson(const std::string& input, int method, std::string& output, std::string& printed,
                              std::string& error) {
    return RunJson(input, output, error, [&](const json& in, json& out) { return CrossValidateRun(in, method, out, printed); });
}

int RunMeshlineJson(const std::string& input, std::string& output, std::string& error, double maxNodes) {
    return RunJson(input, output, error, [&](const json& in, json& out) { return Run(in, out, maxNodes); });
}

