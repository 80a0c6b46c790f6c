// zelmap-meshline [INPUT.json|-] [-o OUTPUT.json]
// zelmap-meshline --cross-validate [--method N] [INPUT.json|-] [-o OUTPUT.json]
//
// Runs the three library calls on one region described in JSON and writes what
// they return as JSON. Input members (all optional, used when present):
//   "nodes" [[x,y,z],...] and "triangles" ([[a,b,c],...] or the 9-long records):
//       a given network; otherwise one is built from
//   "boundary" [[x,y],...], "faults" [[[x,y],...],...], "reverseFaults"
//       [[[[x,y],...],[[x,y],...]],...], "dataPoints" [[x,y,v],...], "step";
//   "method" (0 inverse distance, 2 kriging, 3 thin-plate spline, 4 discrete smooth)
//       with "hardData" [[x,y,v],...] (default: the data points), "fixed" [0|1,...],
//       "useFaults", "smoothFactor", "smoothCount": values for the nodes;
//   "levels" [...] and "contourStep": contour lines and fill rings.
// Output: "ok", "stage" (the call that failed), "nodes", "triangles", "points",
// "lines", "lineValues", "rings", "ringValues", "problems" [{code, index, text}],
// "reports" (what the library said of its run, such as kriging's model and neighbourhood).
//
// --cross-validate: leave-one-out cross-validation on the hard data (or the data points) of
// the method given ("method" or --method; all three straight-line methods when none): each
// datum estimated from the others. Prints one line per method, "METHOD count N rmse R mean
// error E", and writes {"crossValidation": [{method, count, rmse, meanError, kriging}]}
// to -o when given.
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/meshline/Interpolation.h"
#include "platform/meshline/Meshline.h"

namespace {

using nlohmann::json;

class CollectingProgress : public IProgressMess {
public:
    void Start(int, int, const std::string&) override {}
    void Step(int) override {}
    void SetPos(int, const std::string&) override {}
    void SetText(const std::string& text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

MlLine ReadLine(const json& j) {
    MlLine line;
    for (const auto& p : j) line.push_back(p.get<std::vector<double>>());
    return line;
}

int Usage() {
    std::cerr << "usage: zelmap-meshline [INPUT.json|-] [-o OUTPUT.json]\n"
                 "       zelmap-meshline --cross-validate [--method N] [INPUT.json|-] [-o OUTPUT.json]\n";
    return 2;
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

int CrossValidateRun(const json& in, int method, json& out) {
    const char* member = in.contains("hardData") ? "hardData" : "dataPoints";
    if (!in.contains(member)) {
        std::cerr << "zelmap-meshline: cross-validation needs \"hardData\" or \"dataPoints\"\n";
        return 2;
    }
    const std::vector<meshline::HardDatum> data = UsableData(ReadLine(in[member]));
    if (method < 0 && in.contains("method")) method = in["method"].get<int>();
    std::vector<unsigned> methods;
    if (method >= 0)
        methods.push_back(static_cast<unsigned>(method));
    else
        methods = {kMethodInverseDistance, kMethodKriging, kMethodThinPlateSpline};
    json results = json::array();
    int rc = 0;
    for (unsigned m : methods) {
        meshline::CrossValidation cv;
        if (!meshline::CrossValidate(data, m, cv)) {
            std::cerr << "zelmap-meshline: " << MethodName(m)
                      << (m == kMethodKriging || m == kMethodInverseDistance || m == kMethodThinPlateSpline
                              ? ": too few usable data or a singular system\n"
                              : ": cross-validates only inverse distance (0), kriging (2) and thin-plate spline (3)\n");
            rc = 1;
            continue;
        }
        json r = {{"method", m}, {"name", MethodName(m)}, {"count", cv.count}, {"rmse", cv.rmse},
                  {"meanError", cv.meanError}};
        std::printf("%-18s count %d rmse %.6g mean error %.6g\n", MethodName(m), cv.count, cv.rmse, cv.meanError);
        if (m == kMethodKriging) {
            r["kriging"] = meshline::DescribePlan(cv.plan);
            std::printf("  %s\n", meshline::DescribePlan(cv.plan).c_str());
        }
        results.push_back(r);
    }
    out["ok"] = rc == 0;
    out["crossValidation"] = results;
    return rc;
}

int Run(const json& in, json& out) {
    CollectingProgress progress;
    MeshlineProgress() = &progress;
    struct Reset {
        ~Reset() { MeshlineProgress() = nullptr; }
    } reset;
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

    std::vector<MlPoint> nodes;
    MlIndexLists lists, triangles;
    std::vector<MlPoint> dataPoints;
    if (in.contains("dataPoints")) dataPoints = ReadLine(in["dataPoints"]);
    if (in.contains("nodes") && in.contains("triangles")) {
        nodes = ReadLine(in["nodes"]);
        for (auto& n : nodes)
            if (n.size() < 3) n.resize(3, 0.0);
        for (const auto& t : in["triangles"]) {
            std::vector<long> rec = t.get<std::vector<long>>();
            if (rec.size() == 3) rec = {rec[0], 0, 0, rec[1], 0, 0, rec[2]};  // corners only
            triangles.push_back(rec);
        }
        std::vector<long> all(nodes.size());
        for (size_t k = 0; k < all.size(); ++k) all[k] = long(k);
        lists.push_back(all);
    } else if (in.contains("boundary")) {
        std::vector<MlLine> faults;
        std::vector<MlLinePair> reverse;
        if (in.contains("faults"))
            for (const auto& f : in["faults"]) faults.push_back(ReadLine(f));
        if (in.contains("reverseFaults"))
            for (const auto& r : in["reverseFaults"]) reverse.emplace_back(ReadLine(r.at(0)), ReadLine(r.at(1)));
        MlLine boundary = ReadLine(in["boundary"]);
        for (auto& p : boundary) p.resize(3, 0.0);
        if (!OvGenerateTriangleNet(faults, reverse, boundary, dataPoints, in.value("step", 0.0), nodes, lists,
                                   triangles))
            return finish(false, "network");
    } else {
        std::cerr << "zelmap-meshline: the input needs \"nodes\" and \"triangles\", or a \"boundary\"\n";
        return 2;
    }

    if (in.contains("method")) {
        std::vector<MlPoint> hard = in.contains("hardData") ? ReadLine(in["hardData"]) : dataPoints;
        std::vector<int> fixed = in.contains("fixed") ? in["fixed"].get<std::vector<int>>() : std::vector<int>();
        fixed.resize(nodes.size(), 0);
        std::vector<double> values;
        if (!OvInterploateTrangleNet({}, nodes, lists, triangles, fixed, hard, in["method"].get<unsigned>(),
                                     in.value("useFaults", 0), in.value("smoothFactor", 0u),
                                     in.value("smoothCount", 0), values))
            return finish(false, "interpolation");
        for (size_t k = 0; k < values.size() && k < nodes.size(); ++k) nodes[k][2] = values[k];
    }
    out["nodes"] = nodes;
    out["triangles"] = triangles;

    if (in.contains("levels")) {
        std::vector<MlPoint> points;
        std::vector<std::vector<int>> lines, rings;
        std::vector<double> lineValues, ringValues;
        if (!OvGenerateAndFillContour(nodes, lists, triangles, in["levels"].get<std::vector<double>>(),
                                      in.value("contourStep", 0.0), points, lines, lineValues, rings, ringValues))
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

}  // namespace

int main(int argc, char** argv) {
    std::string input = "-", output;
    bool crossValidate = false;
    int method = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-o" && i + 1 < argc) output = argv[++i];
        else if (a == "--cross-validate") crossValidate = true;
        else if (a == "--method" && i + 1 < argc) {
            char* end = nullptr;
            const long m = std::strtol(argv[++i], &end, 10);
            if (end == argv[i] || *end || m < 0 || m > 4) return Usage();
            method = static_cast<int>(m);
        }
        else if (a == "-h" || a == "--help") return Usage();
        else if (input == "-") input = a;
        else return Usage();
    }
    json in;
    try {
        if (input == "-") {
            in = json::parse(std::cin);
        } else {
            std::ifstream f(input);
            if (!f) {
                std::cerr << "zelmap-meshline: cannot read " << input << "\n";
                return 2;
            }
            in = json::parse(f);
        }
    } catch (const json::exception& e) {
        std::cerr << "zelmap-meshline: the input is not valid JSON: " << e.what() << "\n";
        return 2;
    }
    json out;
    int rc;
    try {
        rc = crossValidate ? CrossValidateRun(in, method, out) : Run(in, out);
    } catch (const json::exception& e) {
        std::cerr << "zelmap-meshline: the input has a member of the wrong shape: " << e.what() << "\n";
        return 2;
    }
    if (rc == 2) return rc;  // input unusable: nothing was run
    if (output.empty()) {
        if (!crossValidate) std::cout << out.dump() << "\n";
        return rc;
    }
    // A complete new file or none: write beside the target, then rename.
    const std::string temp = output + ".tmp";
    {
        std::ofstream f(temp, std::ios::trunc);
        f << out.dump() << "\n";
        if (!f.flush()) {
            std::cerr << "zelmap-meshline: cannot write " << temp << "\n";
            std::remove(temp.c_str());
            return 2;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, output, ec);
    if (ec) {
        std::cerr << "zelmap-meshline: cannot write " << output << ": " << ec.message() << "\n";
        std::remove(temp.c_str());
        return 2;
    }
    return rc;
}
