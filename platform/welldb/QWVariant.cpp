/*
 * Implements a value that is invalid, null, a number or a text. Short texts sit in the object's
 * own bytes, longer ones in a heap block that this value alone owns: copying duplicates the block,
 * moving hands it over and leaves the source invalid. Readers go through TextView, so they need
 * not know where a text is stored.
 */
#include "platform/welldb/QWVariant.h"

#include <charconv>
#include <new>
#include <ostream>

#include "platform/framework/Numbers.h"

namespace {

// A heap text's block: its length, then its bytes.
char* NewTextBlock(std::string_view t) {
    char* block = static_cast<char*>(::operator new(sizeof(std::size_t) + t.size()));
    const std::size_t size = t.size();
    std::memcpy(block, &size, sizeof size);
    std::memcpy(block + sizeof size, t.data(), t.size());
    return block;
}

}  // namespace

CQWVariant::CQWVariant(const CQWVariant& o) { CopyFrom(o); }

CQWVariant::CQWVariant(CQWVariant&& o) noexcept
    : m_inlineSize(o.m_inlineSize), m_tag(o.m_tag) {
    std::memcpy(m_bytes, o.m_bytes, sizeof m_bytes);
    o.m_tag = Tag::Invalid;  // the block, if any, is ours now
    o.Clear();
}

CQWVariant& CQWVariant::operator=(const CQWVariant& o) {
    if (this != &o) {
        // Copying can fail for lack of memory, while the move that follows cannot.
        CQWVariant copy(o);  // may throw; this value stays as it was
        *this = std::move(copy);
    }
    return *this;
}

CQWVariant& CQWVariant::operator=(CQWVariant&& o) noexcept {
    if (this != &o) {
        FreeText();
        std::memcpy(m_bytes, o.m_bytes, sizeof m_bytes);
        m_inlineSize = o.m_inlineSize;
        m_tag = o.m_tag;
        o.m_tag = Tag::Invalid;
        o.Clear();
    }
    return *this;
}

// Overwrites the storage without freeing a block already held, so it is meant for a value that has
// none yet, as in the copy constructor.
void CQWVariant::CopyFrom(const CQWVariant& o) {
    if (o.m_tag == Tag::HeapText) {
        StoreHeapBlock(NewTextBlock(o.TextView()));
        m_inlineSize = 0;
    } else {
        std::memcpy(m_bytes, o.m_bytes, sizeof m_bytes);
        m_inlineSize = o.m_inlineSize;
    }
    m_tag = o.m_tag;
}

void CQWVariant::SetStringValue(std::string_view t) {
    // The text may be this value's own: it is copied before the old one goes.
    if (t.size() <= kInlineText) {
        char bytes[kInlineText] = {};
        std::memcpy(bytes, t.data(), t.size());
        Clear();
        std::memcpy(m_bytes, bytes, sizeof bytes);
        m_inlineSize = static_cast<std::uint8_t>(t.size());
        m_tag = Tag::InlineText;
        return;
    }
    // Allocated before Clear, so a failed allocation also leaves the old value intact.
    char* block = NewTextBlock(t);
    Clear();
    StoreHeapBlock(block);
    m_tag = Tag::HeapText;
}

// The view points into this object or its block and ends when the value is changed, moved or
// destroyed. Values other than text give an empty view.
std::string_view CQWVariant::TextView() const {
    switch (m_tag) {
    case Tag::InlineText: return std::string_view(m_bytes, m_inlineSize);
    case Tag::HeapText: {
        const char* block = HeapBlock();
        std::size_t size;
        std::memcpy(&size, block, sizeof size);
        return std::string_view(block + sizeof size, size);
    }
    default: return {};
    }
}

double CQWVariant::GetNumberValue() const {
    switch (m_tag) {
    case Tag::Number: return StoredNumber();
    case Tag::InlineText:
    case Tag::HeapText: return AtoF(TextView());
    // Null and invalid read as 0, so check the kind to tell them from a real zero.
    default: return 0;
    }
}

std::string CQWVariant::GetStringValue() const {
    switch (m_tag) {
    case Tag::InlineText:
    case Tag::HeapText: return std::string(TextView());
    case Tag::Number: {
        char buf[64];
        // Gives the shortest text that reads back as the same double, whatever the locale: 0.1
        // becomes "0.1". The buffer is ample for that.
        auto r = std::to_chars(buf, buf + sizeof buf, StoredNumber());
        return std::string(buf, r.ptr);
    }
    default: return {};
    }
}

bool CQWVariant::operator==(const CQWVariant& o) const {
    // Compares kinds, not storage. The number 5 and the text "5" differ, while two nulls are
    // equal.
    Kind k = GetKind();
    if (k != o.GetKind()) return false;
    if (k == Kind::Number) return StoredNumber() == o.StoredNumber();
    if (k == Kind::Text) return TextView() == o.TextView();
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
