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
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "platform/framework/AtomicFile.h"
#include "platform/meshline/tool/MeshlineJson.h"

namespace {

int Usage() {
    std::cerr << "usage: zelmap-meshline [INPUT.json|-] [-o OUTPUT.json]\n"
                 "       zelmap-meshline --cross-validate [--method N] [INPUT.json|-] [-o OUTPUT.json]\n";
    return 2;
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
        } else if (a == "-h" || a == "--help") return Usage();
        else if (input == "-") input = a;
        else return Usage();
    }
    std::string text, error;
    if (input == "-") {
        std::ostringstream all;
        all << std::cin.rdbuf();
        text = std::move(all).str();
    } else if (!ReadWholeFile(input, text, error)) {
        std::cerr << "zelmap-meshline: " << error << "\n";
        return 2;
    }
    std::string result, printed;
    const int rc = crossValidate ? CrossValidateMeshlineJson(text, method, result, printed, error)
                                 : RunMeshlineJson(text, result, error);
    if (rc == 2) {  // input unusable: nothing was run
        std::cerr << "zelmap-meshline: " << (input == "-" ? std::string("stdin") : input) << ": " << error << "\n";
        return rc;
    }
    std::cout << printed;
    if (output.empty()) {
        if (!crossValidate) std::cout << result << "\n";
        return rc;
    }
    if (!WriteFileAtomically(output, result + "\n", error)) {
        std::cerr << "zelmap-meshline: " << error << "\n";
        return 2;
    }
    return rc;
}
