// The outline files of `zelmap new`: CSV and GeoJSON boundaries and faults. The first byte
// chooses the format and the kind; the rest is the file.
#include "fuzz/FuzzSupport.h"
#include "host/ProjectImport.h"
#include "platform/framework/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string text = fuzz::Text(data + 1, size - 1);
    const bool geojson = (data[0] & 1) != 0;
    const host::OutlineKind kind = (data[0] & 2) ? host::OutlineKind::Faults : host::OutlineKind::Boundary;
    try {
        (void)host::ParseOutlines(text, geojson ? "fuzz.geojson" : "fuzz.csv", kind);
    } catch (const CException&) {
    }
    return 0;
}
