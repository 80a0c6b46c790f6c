// The JSON body of zelmap-meshline: hostile numbers and shapes are refused before any
// library call, with the member named; a sound region runs all three calls.
#include "platform/meshline/tool/MeshlineJson.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A square of four nodes in two triangles, values 0..3.
const std::string kSquare =
    R"("nodes": [[0,0,0],[1,0,1],[1,1,2],[0,1,3]], "triangles": [[0,1,2],[0,2,3]])";

// A refusal has three marks, checked for each row: status 2, an error text holding the row's
// fragment, and no output at all.
TEST(MeshlineJson, HostileInputIsRefusedBeforeAnyCall) {
    std::string deep;
    // The brackets are never closed, so the text is also bad at its end; the expected message
    // shows that the depth limit is what stopped the reading.
    for (int i = 0; i < 10000; ++i) deep += "[";
    struct Case {
        const char* fault;
        std::string input;
        // Only a fragment: it is searched for inside the error text, so the words around it may
        // change without breaking the row.
        std::string message;
    };
    // Rows built on kSquare add the braces it lacks and start from sound nodes and triangles,
    // which leaves the added member as the one at fault. In the last row the two long sides run
    // about 999,900 at a step of 0.001, close to a billion steps each.
    const Case cases[] = {
        {"triangle index 1e300", R"({"nodes": [[0,0,0],[1,0,1],[1,1,2]], "triangles": [[0, 1e300, 2]]})",
         "\"triangles\" expects whole numbers in range"},
        {"triangle index fractional", R"({"nodes": [[0,0,0],[1,0,1],[1,1,2]], "triangles": [[0, 1.5, 2]]})",
         "\"triangles\" expects whole numbers"},
        {"method negative", "{" + kSquare + R"(, "method": -1})", "\"method\" expects whole numbers"},
        {"method 1e20", "{" + kSquare + R"(, "method": 1e20})", "\"method\" expects whole numbers"},
        {"fixed flag 1e10", "{" + kSquare + R"(, "method": 0, "fixed": [1e10]})", "\"fixed\" expects"},
        {"use faults 1e300", "{" + kSquare + R"(, "method": 0, "useFaults": 1e300})", "\"useFaults\" expects"},
        {"smooth factor negative", "{" + kSquare + R"(, "method": 4, "smoothFactor": -2})", "\"smoothFactor\""},
        {"nested 10,000 deep", "{\"boundary\": " + deep, "nested deeper than 256 levels"},
        {"number beyond double", R"({"boundary": [[0, 1e999]]})", "line 1, column"},
        {"not an object", "[1, 2]", "not an object"},
        {"triangles not a list", "{" + std::string(R"("nodes": [[0,0,0]], "triangles": 7)") + "}", "\"triangles\" expects a list"},
        {"empty", "", "not valid JSON"},
        {"step tiny for the boundary", R"({"boundary": [[0,0],[10,0],[10,10],[0,999910]], "step": 0.001})",
         "\"step\" 0.001000 would lay about"},
    };
    for (const Case& c : cases) {
        std::string out, error;
        EXPECT_EQ(RunMeshlineJson(c.input, out, error), 2) << c.fault;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.fault << ": " << error;
        EXPECT_TRUE(out.empty()) << c.fault;
    }
}

TEST(MeshlineJson, SoundRegionRunsTheThreeCalls) {
    std::string out, error;
    // The levels 1.5, 2.5 and 3.5 lie inside the data's range of 1 to 4, so each has a contour to
    // find.
    const std::string input = R"({"boundary": [[0,0],[10,0],[10,10],[0,10]], "step": 2,)"
                              R"("dataPoints": [[2,2,1],[8,2,2],[8,8,3],[2,8,4],[5,5,2.5]], "method": 0,)"
                              R"("levels": [1.5, 2.5, 3.5], "contourStep": 0.5})";
    EXPECT_EQ(RunMeshlineJson(input, out, error), 0) << error;
    // Matched without a space after the colon, so the check depends on how the output is spaced.
    EXPECT_NE(out.find("\"ok\":true"), std::string::npos) << out.substr(0, 200);
    EXPECT_NE(out.find("\"rings\""), std::string::npos);
}

}  // namespace
