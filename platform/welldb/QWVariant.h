#pragma once
// The value of one table cell: not read (invalid), empty in the table (null), a number or a
// text. Readers clear it first, so a failed read leaves it invalid.
//
// Sixteen bytes, for a field holds millions of cells: a text of up to kInlineText bytes (well
// names, stratum names, facies and interpretation codes) is kept in place; a longer one in a
// block of its own on the heap, which copies duplicate and moves hand over.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <string>
#include <string_view>

class CQWVariant {
public:
    enum class Kind { Invalid, Null, Number, Text };
    // The longest text kept without a heap block.
    static constexpr std::size_t kInlineText = 14;

    CQWVariant() = default;
    CQWVariant(const CQWVariant& o);
    // The source is left invalid.
    CQWVariant(CQWVariant&& o) noexcept;
    CQWVariant& operator=(const CQWVariant& o);
    CQWVariant& operator=(CQWVariant&& o) noexcept;
    ~CQWVariant() { FreeText(); }

    static CQWVariant Number(double v) {
        CQWVariant x;
        x.SetNumberValue(v);
        return x;
    }
    static CQWVariant Text(std::string_view t) {
        CQWVariant x;
        x.SetStringValue(t);
        return x;
    }
    static CQWVariant Null() {
        CQWVariant x;
        x.SetNull();
        return x;
    }

    // Back to invalid.
    void Clear() {
        FreeText();
        m_tag = Tag::Invalid;
        m_inlineSize = 0;
        std::memset(m_bytes, 0, sizeof m_bytes);
    }
    void SetNull() {
        Clear();
        m_tag = Tag::Null;
    }
    void SetNumberValue(double v) {
        Clear();
        m_tag = Tag::Number;
        StoreNumber(v);
    }
    void SetStringValue(std::string_view t);

    Kind GetKind() const {
        switch (m_tag) {
        case Tag::Null: return Kind::Null;
        case Tag::Number: return Kind::Number;
        case Tag::InlineText:
        case Tag::HeapText: return Kind::Text;
        default: return Kind::Invalid;
        }
    }
    // Valid: the cell was read (it may still be null).
    bool IsValid() const { return m_tag != Tag::Invalid; }
    bool IsNull() const { return m_tag == Tag::Null; }
    bool IsNumber() const { return m_tag == Tag::Number; }
    bool IsString() const { return m_tag == Tag::InlineText || m_tag == Tag::HeapText; }

    // A text reads as its leading number (0 when none); invalid and null read as 0.
    double GetNumberValue() const;
    // A number reads in its shortest exact form ("12.5", "3"); invalid and null read as "".
    std::string GetStringValue() const;
    // The text without a copy, valid while this value is unchanged; empty for other kinds.
    std::string_view TextView() const;

    bool operator==(const CQWVariant& o) const;

private:
    enum class Tag : std::uint8_t { Invalid, Null, Number, InlineText, HeapText };

    // The first bytes hold the number, the inline text or the heap block's address.
    double StoredNumber() const {
        double v;
        std::memcpy(&v, m_bytes, sizeof v);
        return v;
    }
    void StoreNumber(double v) { std::memcpy(m_bytes, &v, sizeof v); }
    // A heap text's block (its length, then its bytes).
    char* HeapBlock() const {
        char* p;
        std::memcpy(&p, m_bytes, sizeof p);
        return p;
    }
    void StoreHeapBlock(char* p) { std::memcpy(m_bytes, &p, sizeof p); }
    void FreeText() {
        if (m_tag == Tag::HeapText) ::operator delete(HeapBlock());
    }
    void CopyFrom(const CQWVariant& o);

    alignas(8) char m_bytes[kInlineText] = {};
    std::uint8_t m_inlineSize = 0;
    Tag m_tag = Tag::Invalid;
};
static_assert(sizeof(CQWVariant) == 16);

std::ostream& operator<<(std::ostream& os, const CQWVariant& v);
