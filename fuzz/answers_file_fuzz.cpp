// The host's answers file.
#include "fuzz/FuzzSupport.h"
#include "platform/framework/Exceptions.h"
#include "platform/ui/AnswersFile.h"

// A CException counts as a proper refusal of bad input; any other exception escapes to the fuzzer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        (void)ui::AnswersFile::Parse(fuzz::Text(data, size), "fuzz.txt");
    } catch (const CException&) {
    }
    return 0;
}
