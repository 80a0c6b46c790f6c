#pragma once
// The value of one table cell: not read (invalid), empty in the table (null), a number or a
// text. Readers clear it first, so a failed read leaves it invalid.
#include <iosfwd>
#include <string>
#include <string_view>

class CQWVariant {
public:
    enum class Kind { Invalid, Null, Number, Text };

    CQWVariant() = default;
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
        m_kind = Kind::Invalid;
        m_number = 0;
        m_text.clear();
    }
    void SetNull() {
        Clear();
        m_kind = Kind::Null;
    }
    void SetNumberValue(double v) {
        Clear();
        m_kind = Kind::Number;
        m_number = v;
    }
    void SetStringValue(std::string_view t) {
        Clear();
        m_kind = Kind::Text;
        m_text = t;
    }

    Kind GetKind() const { return m_kind; }
    // Valid: the cell was read (it may still be null).
    bool IsValid() const { return m_kind != Kind::Invalid; }
    bool IsNull() const { return m_kind == Kind::Null; }
    bool IsNumber() const { return m_kind == Kind::Number; }
    bool IsString() const { return m_kind == Kind::Text; }

    // A text reads as its leading number (0 when none); invalid and null read as 0.
    double GetNumberValue() const;
    // A number reads in its shortest exact form ("12.5", "3"); invalid and null read as "".
    std::string GetStringValue() const;

    bool operator==(const CQWVariant& o) const;

private:
    Kind m_kind = Kind::Invalid;
    double m_number = 0;
    std::string m_text;
};

std::ostream& operator<<(std::ostream& os, const CQWVariant& v);
