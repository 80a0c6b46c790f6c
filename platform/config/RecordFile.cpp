/*
 * Builds and reads record files through one memory buffer. Writing appends the header, then a
 * record at each WriteNextRecord, and Close adds the end marker and puts the buffer on disk
 * through WriteFileAtomically. Reading loads the file and walks its records once to check them;
 * ReadNextRecord then parses the same bytes again, one record at a time. ParseRecord serves both
 * passes, and m_elements holds the current record in either direction.
 */
#include "platform/config/RecordFile.h"

#include <bit>
#include <cstring>

#include "platform/config/AtomicFile.h"

namespace {

constexpr char kMagic[4] = {'Q', 'W', 'M', 'F'};
constexpr char kEndMagic[4] = {'Q', 'E', 'N', 'D'};
constexpr std::uint16_t kFormat = 1;

template <class T>
void PutLE(std::string& out, T value) {
    using U = std::make_unsigned_t<T>;
    // The unsigned type keeps the bit pattern of negative values: int32 -2 is 0xFFFFFFFE and goes
    // out as FE FF FF FF.
    U u = static_cast<U>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) out += static_cast<char>((u >> (8 * i)) & 0xFF);
}

template <class T>
bool GetLE(const std::string& in, std::size_t& pos, T& value) {
    // Testing pos first keeps the subtraction from wrapping. On failure neither pos nor value
    // changes.
    if (pos > in.size() || in.size() - pos < sizeof(T)) return false;
    using U = std::make_unsigned_t<T>;
    U u = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        u |= static_cast<U>(static_cast<unsigned char>(in[pos + i])) << (8 * i);
    pos += sizeof(T);
    value = static_cast<T>(u);
    return true;
}

// Must cover the values of ElementKind; a kind added there but not here makes its files
// unreadable.
bool ValidKind(std::uint8_t k) { return k >= 1 && k <= 4; }

}  // namespace

bool CQWMFile::OpenForWrite(const std::filesystem::path& path, std::string_view version, int fileType) {
    m_mode = Mode::Write;
    m_path = path;
    m_version = std::string(version);
    m_fileType = fileType;
    // Replaces whatever an earlier, unclosed file left in the buffer. The fixed header is
    // 4+2+2+4+4 = 16 bytes, so with version "1.0" the records start at byte 19.
    m_buffer.assign(kMagic, sizeof kMagic);
    PutLE<std::uint16_t>(m_buffer, kFormat);
    PutLE<std::uint16_t>(m_buffer, 0);
    PutLE<std::int32_t>(m_buffer, fileType);
    PutLE<std::uint32_t>(m_buffer, static_cast<std::uint32_t>(m_version.size()));
    m_buffer += m_version;
    m_recordCount = 0;
    m_number = 0;
    m_elements.clear();
    m_lastError.clear();
    return true;
}

bool CQWMFile::OpenForRead(const std::filesystem::path& path) {
    // Stays closed until every check has passed, so a failed open leaves nothing to read, even if
    // another file was open before.
    m_mode = Mode::Closed;
    m_elements.clear();
    m_number = 0;
    m_lastError.clear();
    std::string bytes;
    if (!ReadWholeFile(path, bytes, m_lastError)) return false;

    const std::string name = path.string();
    auto refuse = [&](const std::string& why) {
        m_lastError = name + " is not a record file: " + why;
        return false;
    };
    std::size_t pos = 0;
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return refuse("wrong signature");
    pos = sizeof kMagic;
    std::uint16_t format = 0, reserved = 0;
    std::int32_t type = 0;
    std::uint32_t versionLength = 0;
    if (!GetLE(bytes, pos, format) || !GetLE(bytes, pos, reserved) || !GetLE(bytes, pos, type) ||
        !GetLE(bytes, pos, versionLength))
        return refuse("header cut short");
    if (format != kFormat) return refuse("unknown format " + std::to_string(format));
    // Compared before substr, which would quietly return a shorter text instead of failing.
    if (bytes.size() - pos < versionLength) return refuse("header cut short");
    std::string version = bytes.substr(pos, versionLength);
    pos += versionLength;

    // Check every record and the end marker before handing anything out.
    m_buffer = std::move(bytes);
    const std::size_t first = pos;
    std::uint32_t count = 0;
    // Ends for any input: a record that parses uses up at least 8 bytes, for its number and count,
    // and one that does not returns.
    while (true) {
        if (m_buffer.size() - pos >= sizeof kEndMagic &&
            std::memcmp(m_buffer.data() + pos, kEndMagic, sizeof kEndMagic) == 0)
            break;
        int number = 0;
        if (!ParseRecord(pos, number, nullptr)) {
            m_buffer.clear();
            return refuse("record " + std::to_string(count + 1) + " is damaged or cut short");
        }
        ++count;
    }
    m_recordsEnd = pos;
    pos += sizeof kEndMagic;
    std::uint32_t stated = 0;
    // The stated count must match the records walked, and nothing may follow it.
    if (!GetLE(m_buffer, pos, stated) || stated != count || pos != m_buffer.size()) {
        m_buffer.clear();
        return refuse("end marker damaged");
    }
    m_mode = Mode::Read;
    m_path = path;
    m_version = std::move(version);
    m_fileType = type;
    m_readPos = first;
    return true;
}

// Moves pos over one record. With elements null it only checks, as OpenForRead does; otherwise it
// also copies the payloads out. On failure pos may stand inside the record, so the walk cannot go
// on from there.
bool CQWMFile::ParseRecord(std::size_t& pos, int& number, std::vector<Element>* elements) {
    std::int32_t n = 0;
    std::uint32_t count = 0;
    if (!GetLE(m_buffer, pos, n) || !GetLE(m_buffer, pos, count)) return false;
    if (elements) elements->clear();
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint8_t kind = 0;
        std::uint64_t length = 0;
        if (!GetLE(m_buffer, pos, kind) || !ValidKind(kind) || !GetLE(m_buffer, pos, length)) return false;
        // Compared in 64 bits before the cast to size_t, so an oversized length is refused before
        // it can size a copy or move pos past the end.
        if (length > m_buffer.size() - pos) return false;
        const auto k = static_cast<ElementKind>(kind);
        // Fixed sizes let the int and double getters decode a payload in full. An Int element
        // takes 1+8+4 = 13 bytes.
        if ((k == ElementKind::Int && length != 4) || (k == ElementKind::Double && length != 8)) return false;
        if (elements) elements->push_back({k, m_buffer.substr(pos, static_cast<std::size_t>(length))});
        pos += static_cast<std::size_t>(length);
    }
    number = n;
    return true;
}

bool CQWMFile::Close() {
    const Mode mode = m_mode;
    // The object ends up closed even if the write fails, and the buffer is dropped, so the file
    // would have to be built again. Elements not yet passed to WriteNextRecord are left out.
    m_mode = Mode::Closed;
    m_elements.clear();
    if (mode != Mode::Write) {
        m_buffer.clear();
        return true;
    }
    m_buffer.append(kEndMagic, sizeof kEndMagic);
    PutLE<std::uint32_t>(m_buffer, m_recordCount);
    m_lastError.clear();
    const bool ok = WriteFileAtomically(m_path, m_buffer, m_lastError);
    m_buffer.clear();
    return ok;
}

// Clears the elements, so it must come before AddRecordElement. The number stays in force for
// later records until it is set again.
void CQWMFile::SetRecordNumber(int number) {
    m_number = number;
    m_elements.clear();
}

void CQWMFile::AddRecordElement(std::string_view text) { m_elements.push_back({ElementKind::Text, std::string(text)}); }

void CQWMFile::AddRecordElement(int value) {
    std::string p;
    PutLE<std::int32_t>(p, value);
    m_elements.push_back({ElementKind::Int, std::move(p)});
}

void CQWMFile::AddRecordElement(double value) {
    std::string p;
    // Stores the exact bits, so no value is rounded on its way through the file.
    PutLE<std::uint64_t>(p, std::bit_cast<std::uint64_t>(value));
    m_elements.push_back({ElementKind::Double, std::move(p)});
}

void CQWMFile::AddRecordElement(const void* data, std::uint64_t length) {
    std::string p;
    // Null data or zero length still adds an empty element, so the elements after it keep their
    // indexes.
    if (data && length) p.assign(static_cast<const char*>(data), static_cast<std::size_t>(length));
    m_elements.push_back({ElementKind::Bytes, std::move(p)});
}

bool CQWMFile::WriteNextRecord() {
    if (m_mode != Mode::Write) {
        m_lastError = "record file not open for writing";
        return false;
    }
    PutLE<std::int32_t>(m_buffer, m_number);
    PutLE<std::uint32_t>(m_buffer, static_cast<std::uint32_t>(m_elements.size()));
    for (const Element& e : m_elements) {
        PutLE<std::uint8_t>(m_buffer, static_cast<std::uint8_t>(e.kind));
        PutLE<std::uint64_t>(m_buffer, e.payload.size());
        m_buffer += e.payload;
    }
    ++m_recordCount;
    m_elements.clear();
    return true;
}

int CQWMFile::ReadNextRecord() {
    // Cleared before the end test: after the last record the element count is 0, while
    // GetRecordNumber still gives the last number.
    m_elements.clear();
    if (m_mode != Mode::Read || m_readPos >= m_recordsEnd) return 0;
    int number = 0;
    if (!ParseRecord(m_readPos, number, &m_elements)) return 0;  // checked at open; cannot happen
    m_number = number;
    return 1;
}

const CQWMFile::Element* CQWMFile::ElementAt(int index, ElementKind kind) const {
    if (index < 0 || index >= static_cast<int>(m_elements.size())) return nullptr;
    const Element& e = m_elements[static_cast<std::size_t>(index)];
    // Kinds must match exactly: an Int cannot be fetched as a double. The pointer leads into
    // m_elements and holds only until that vector changes.
    return e.kind == kind ? &e : nullptr;
}

bool CQWMFile::GetRecordElement(int index, std::string& text) const {
    const Element* e = ElementAt(index, ElementKind::Text);
    if (!e) return false;
    text = e->payload;
    return true;
}

bool CQWMFile::GetRecordElement(int index, int& value) const {
    const Element* e = ElementAt(index, ElementKind::Int);
    if (!e) return false;
    std::size_t pos = 0;
    std::int32_t v = 0;
    if (!GetLE(e->payload, pos, v)) return false;
    value = v;
    return true;
}

bool CQWMFile::GetRecordElement(int index, double& value) const {
    const Element* e = ElementAt(index, ElementKind::Double);
    if (!e) return false;
    std::size_t pos = 0;
    std::uint64_t bits = 0;
    if (!GetLE(e->payload, pos, bits)) return false;
    value = std::bit_cast<double>(bits);
    return true;
}

bool CQWMFile::GetRecordElement(int index, std::vector<BYTE>& bytes) const {
    const Element* e = ElementAt(index, ElementKind::Bytes);
    if (!e) return false;
    bytes.assign(e->payload.begin(), e->payload.end());
    return true;
}

bool CQWMFile::GetRecordElementKind(int index, ElementKind& kind) const {
    if (index < 0 || index >= static_cast<int>(m_elements.size())) return false;
    kind = m_elements[static_cast<std::size_t>(index)].kind;
    return true;
}
