/*
 * Converts contour steps to and from the raw blocks of record files, and compares and prints them.
 * StepValuesToBytes and StepValuesFromBytes mirror each other: both walk the buffer in strides of
 * kStepValueRawSize and depend on the layout asserted in the header. Comparing, printing and
 * writing take the text through GetText, so bytes behind its terminator have no effect there.
 */
#include "model/StepValue.h"

#include <algorithm>
#include <cstring>
#include <ostream>

#include "platform/framework/Encoding.h"
#include "platform/framework/Numbers.h"

std::string_view CONTOURSTEPVALUE::GetText() const { return FixedFieldText(strValue); }

void CONTOURSTEPVALUE::SetText(std::string_view text) { CopyToFixedField(strValue, text); }

// The texts are compared as views up to the terminator, so two steps that differ just in leftover
// bytes behind it are equal, which a memcmp would deny.
bool operator==(const CONTOURSTEPVALUE& a, const CONTOURSTEPVALUE& b) {
    return a.dValue == b.dValue && a.GetText() == b.GetText() && a.LogPen == b.LogPen && a.LogBrush == b.LogBrush &&
           a.byteEnhanceConnection == b.byteEnhanceConnection && a.byteLineColorCal == b.byteLineColorCal &&
           a.byteLabel == b.byteLabel && a.byteFillColorCal == b.byteFillColorCal;
}

std::ostream& operator<<(std::ostream& os, const CONTOURSTEPVALUE& s) {
    return os << "{" << FormatG17(s.dValue) << " \"" << s.GetText() << "\" " << s.LogPen << " " << s.LogBrush
              << " enh=" << int(s.byteEnhanceConnection) << " lineCal=" << int(s.byteLineColorCal)
              << " label=" << int(s.byteLabel) << " fillCal=" << int(s.byteFillColorCal) << "}";
}

std::vector<BYTE> StepValuesToBytes(const std::vector<CONTOURSTEPVALUE>& steps) {
    std::vector<BYTE> bytes(steps.size() * kStepValueRawSize, 0);
    BYTE* out = bytes.data();
    for (const CONTOURSTEPVALUE& s : steps) {
        // Field by field into a zeroed block: the padding and the text's tail stay zero.
        std::memcpy(out + offsetof(CONTOURSTEPVALUE, dValue), &s.dValue, sizeof s.dValue);
        std::string_view text = s.GetText();
        // At most 127 bytes are copied, so the last byte of the field keeps the zero of the block
        // and the stored text stays terminated.
        std::memcpy(out + offsetof(CONTOURSTEPVALUE, strValue), text.data(),
                    std::min(text.size(), sizeof s.strValue - 1));
        std::memcpy(out + offsetof(CONTOURSTEPVALUE, LogPen), &s.LogPen, sizeof s.LogPen);
        std::memcpy(out + offsetof(CONTOURSTEPVALUE, LogBrush), &s.LogBrush, sizeof s.LogBrush);
        out[offsetof(CONTOURSTEPVALUE, byteEnhanceConnection)] = s.byteEnhanceConnection;
        out[offsetof(CONTOURSTEPVALUE, byteLineColorCal)] = s.byteLineColorCal;
        out[offsetof(CONTOURSTEPVALUE, byteLabel)] = s.byteLabel;
        out[offsetof(CONTOURSTEPVALUE, byteFillColorCal)] = s.byteFillColorCal;
        out += kStepValueRawSize;
    }
    return bytes;
}

std::vector<CONTOURSTEPVALUE> StepValuesFromBytes(const void* data, std::size_t size) {
    // 400 bytes give 400 / 184 = 2 records and the last 32 bytes stay unread; null data gives an
    // empty list.
    const std::size_t n = data ? size / kStepValueRawSize : 0;
    std::vector<CONTOURSTEPVALUE> steps(n);
    const BYTE* in = static_cast<const BYTE*>(data);
    for (std::size_t i = 0; i < n; ++i) {
        // Copying bytes over a constructed step is allowed because the header asserts that the
        // type is trivially copyable.
        std::memcpy(static_cast<void*>(&steps[i]), in + i * kStepValueRawSize, kStepValueRawSize);
        steps[i].strValue[sizeof steps[i].strValue - 1] = '\0';
    }
    return steps;
}
