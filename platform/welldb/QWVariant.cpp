#include "platform/welldb/QWVariant.h"

#include <charconv>
#include <ostream>

#include "platform/framework/Numbers.h"

double CQWVariant::GetNumberValue() const {
    switch (m_kind) {
    case Kind::Number: return m_number;
    case Kind::Text: return AtoF(m_text);
    default: return 0;
    }
}

std::string CQWVariant::GetStringValue() const {
    switch (m_kind) {
    case Kind::Text: return m_text;
    case Kind::Number: {
        char buf[64];
        auto r = std::to_chars(buf, buf + sizeof buf, m_number);
        return std::string(buf, r.ptr);
    }
    default: return {};
    }
}

bool CQWVariant::operator==(const CQWVariant& o) const {
    if (m_kind != o.m_kind) return false;
    if (m_kind == Kind::Number) return m_number == o.m_number;
    if (m_kind == Kind::Text) return m_text == o.m_text;
    return true;
}

std::ostream& operator<<(std::ostream& os, const CQWVariant& v) {
    switch (v.GetKind()) {
    case CQWVariant::Kind::Invalid: return os << "<invalid>";
    case CQWVariant::Kind::Null: return os << "<null>";
    case CQWVariant::Kind::Number: return os << "number " << v.GetStringValue();
    case CQWVariant::Kind::Text: return os << "text \"" << v.GetStringValue() << "\"";
    }
    return os;
}
