#include "operations/SandText.h"

#include "platform/framework/Encoding.h"
#include "platform/framework/Exceptions.h"
#include "platform/framework/Strings.h"

namespace {

constexpr std::size_t kFluidField = 20;

// The text in the system's code page; a text it cannot hold is measured as it stands.
std::string SystemBytes(const std::string& text) {
    try {
        return Utf8ToCp936(text);
    } catch (const CException&) {
        return text;
    }
}

}  // namespace

std::string SandCategory(int code, const std::string& fluid) {
    const std::size_t width = SystemBytes(fluid).size();
    const std::string pad(width < kFluidField ? kFluidField - width : 0, ' ');
    return "C" + std::to_string(code) + pad + fluid;
}

std::string FluidKey(const std::string& category, int subCount) {
    if (subCount <= 0) return {};
    const std::string bytes = SystemBytes(category);
    const std::size_t want = static_cast<std::size_t>(subCount);
    if (bytes.size() <= want) return Trim(category, " ");
    // Characters of the code page are one byte below 0x81, else two: find where they start.
    const std::size_t cut = bytes.size() - want;
    std::size_t at = 0;
    while (at < cut) at += static_cast<unsigned char>(bytes[at]) >= 0x81 ? 2 : 1;
    if (at != cut) return {};
    try {
        return Trim(Cp936ToUtf8(bytes.substr(cut)), " ");
    } catch (const CException&) {
        return {};
    }
}
