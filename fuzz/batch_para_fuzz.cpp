// The batch parameter files: read as a whole list and as one entry, then saved again.
#include "fuzz/FuzzSupport.h"
#include "operations/MutiContourPara.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietUserInterface();
    const std::string path = fuzz::WriteScratch("batch.par", fuzz::Text(data, size)).string();
    CMutiContourParaManager list;
    if (list.ReadParas(path) && list.GetParaCount() > 0) {
        list.SaveParas((fuzz::Scratch() / "saved.par").string());
        list.ReadOnePara(0, path);
    }
    CMutiContourParaManager one;
    one.InsertOnePara(-1);
    if (one.ReadOnePara(0, path)) one.SaveOnePara(0, (fuzz::Scratch() / "one.par").string());
    return 0;
}
