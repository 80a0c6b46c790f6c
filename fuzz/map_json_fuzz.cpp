// The map document's JSON: load, then save and draw what was loaded.
#include "fuzz/FuzzSupport.h"
#include "platform/framework/Exceptions.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/mapdoc/MapPainter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietUserInterface();
    CQWMapFile doc;
    try {
        doc.LoadFromString(fuzz::Text(data, size), "fuzz.map");
    } catch (const CFileException&) {
        return 0;  // refused with the project's own exception: what a reader must do
    }
    try {
        const std::string saved = doc.SaveToString();
        CQWMapFile again;
        again.LoadFromString(saved, "saved.map");  // what is written must read back
    } catch (const CFileException&) {
        // Text that is not UTF-8 cannot be stored: refused, nothing written.
    }
    (void)RenderMapToSvg(doc, 100);
    return 0;
}
