// zelmap-meshline's JSON through the outside library's three calls.
#include "fuzz/FuzzSupport.h"
#include "platform/meshline/tool/MeshlineJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string output, error;
    // Networks small enough that each input runs in well under a second: the fuzzer looks
    // for faults, not for how long a big network takes.
    (void)RunMeshlineJson(fuzz::Text(data, size), output, error, 2.0e4);
    return 0;
}
