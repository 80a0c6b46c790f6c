#pragma once
// One region's input as JSON in, the outside library's three calls run on it, their outputs
// as JSON out: the body of zelmap-meshline, kept apart so that tests and fuzzing drive it.
#include <string>

// Exit status of the program: 0 every call succeeded, 1 a library call failed (the output
// says which stage and the library's problem reports), 2 the input was unusable (nothing
// was run; `error` says why). `output` is the JSON text (without a final newline).
// A network step that would lay more than `maxNodes` nodes over the boundary's extent is
// refused as unusable input.
constexpr double kMeshlineJsonMaxNodes = 4.0e6;
int RunMeshlineJson(const std::string& input, std::string& output, std::string& error,
                    double maxNodes = kMeshlineJsonMaxNodes);

// Leave-one-out cross-validation of a method (0, 2 or 3; -1: "method" of the input, else all
// three) on the input's "hardData" (or "dataPoints"): `printed` gets one line per method,
// "METHOD count N rmse R mean error E" (and kriging's plan), `output` the JSON results.
// Status as RunMeshlineJson; 1 when a method could not be cross-validated.
int CrossValidateMeshlineJson(const std::string& input, int method, std::string& output, std::string& printed,
                              std::string& error);
