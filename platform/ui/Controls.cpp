/*
 * Holds the state changes behind the control models: combo box entries with their selection, and
 * edit text with its selected range. The combo code keeps m_selection either -1 or a valid index
 * into m_items, which GetWindowText relies on when it reads the entry without a check. An editable
 * combo also has m_text, which SetCurSel overwrites with the chosen entry. Edit positions count
 * UTF-8 characters, while the string is cut by bytes, so ByteOffset translates between the two.
 */
#include "platform/ui/Controls.h"

#include <algorithm>

#include "platform/framework/Exceptions.h"
#include "platform/framework/Strings.h"

void CWndControl::CopyStateFrom(const CWndControl& other) {
    m_text = other.m_text;
    // A member object that already has a name keeps it; only a nameless one takes the name of the
    // control it replaces.
    if (m_member.empty()) m_member = other.m_member;
    m_enabled = other.m_enabled;
    m_visible = other.m_visible;
}

namespace {

// Case-blind order of the sorted list: ASCII letters folded, other bytes as they are.
bool LessNoCase(std::string_view a, std::string_view b) {
    auto fold = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; };
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [&](char x, char y) { return fold(x) < fold(y); });
}

}  // namespace

int CComboBox::AddString(std::string_view text) {
    if (!m_sorted) {
        m_items.emplace_back(text);
        return GetCount() - 1;
    }
    // upper_bound puts an entry equal but for case after the existing ones: adding "b" to {"A",
    // "B", "C"} gives index 2.
    auto at = std::upper_bound(m_items.begin(), m_items.end(), text,
                               [](std::string_view t, const std::string& item) { return LessNoCase(t, item); });
    int index = static_cast<int>(at - m_items.begin());
    m_items.insert(at, std::string(text));
    // The selection follows its entry, not its position. With nothing selected, -1 is below every
    // index and stays.
    if (m_selection >= index) ++m_selection;
    return index;
}

int CComboBox::InsertString(int index, std::string_view text) {
    if (index == -1) index = GetCount();
    if (index < 0 || index > GetCount()) return CB_ERR;
    m_items.insert(m_items.begin() + index, std::string(text));
    if (m_selection >= index) ++m_selection;
    return index;
}

int CComboBox::DeleteString(int index) {
    if (index < 0 || index >= GetCount()) return CB_ERR;
    m_items.erase(m_items.begin() + index);
    if (m_selection == index) m_selection = -1;
    else if (m_selection > index) --m_selection;
    return GetCount();
}

void CComboBox::ResetContent() {
    m_items.clear();
    m_selection = -1;
    if (IsEditable()) m_text.clear();
}

std::string CComboBox::GetLBText(int index) const {
    CheckIndex("combo box entry", index, GetCount());
    return m_items[static_cast<std::size_t>(index)];
}

int CComboBox::SetCurSel(int index) {
    if (index < 0 || index >= GetCount()) {
        // Any index outside the list drops the selection, but only an explicit -1 also empties the
        // text of an editable combo.
        m_selection = -1;
        if (IsEditable() && index == -1) m_text.clear();
        return index == -1 ? -1 : CB_ERR;
    }
    m_selection = index;
    if (IsEditable()) m_text = m_items[static_cast<std::size_t>(index)];
    return index;
}

int CComboBox::FindString(int start, std::string_view text) const {
    return FindStringPrefix(m_items, start, text);
}

int CComboBox::FindStringExact(int start, std::string_view text) const {
    const int n = GetCount();
    if (n == 0) return CB_ERR;
    if (start < -1 || start >= n) start = -1;
    // Visits n entries beginning after start and wrapping round: with n = 4 and start = 2 the
    // order is 3, 0, 1, 2, so the start entry comes last.
    for (int k = 1; k <= n; ++k) {
        int i = (start + k) % n;
        if (EqualsNoCase(m_items[static_cast<std::size_t>(i)], text)) return i;
    }
    return CB_ERR;
}

int CComboBox::SelectString(int start, std::string_view text) {
    int found = FindString(start, text);
    if (found == CB_ERR) return CB_ERR;
    return SetCurSel(found);
}

void CComboBox::SetWindowText(std::string_view text) {
    if (IsEditable()) m_text = std::string(text);
}

std::string CComboBox::GetWindowText() const {
    if (IsEditable()) return m_text;
    return m_selection >= 0 ? m_items[static_cast<std::size_t>(m_selection)] : std::string();
}

namespace {

// Byte offset of character `index` of UTF-8 text (the length when past the end).
std::size_t ByteOffset(const std::string& text, int index) {
    int seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so an offset
        // returned from the loop is at the start of a character.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (seen == index) return i;
        ++seen;
    }
    return text.size();
}

}  // namespace

void CEdit::SetWindowText(std::string_view text) {
    CWndControl::SetWindowText(text);
    m_selStart = m_selEnd = 0;
}

int CEdit::GetTextLength() const {
    int n = 0;
    for (unsigned char c : m_text) n += (c & 0xC0) != 0x80;
    return n;
}

void CEdit::SetSel(int start, int end) {
    const int length = GetTextLength();
    if (end < 0) end = length;
    if (start < 0) start = 0;
    m_selStart = std::min(start, length);
    // An end before the start collapses to a caret at the start: SetSel(4, 2) on ten characters
    // gives 4, 4.
    m_selEnd = std::min(std::max(end, m_selStart), length);
}

void CEdit::GetSel(int& start, int& end) const {
    start = m_selStart;
    end = m_selEnd;
}

void CEdit::ReplaceSel(std::string_view text) {
    const std::size_t from = ByteOffset(m_text, m_selStart);
    const std::size_t to = ByteOffset(m_text, m_selEnd);
    m_text.replace(from, to - from, text);
    int added = 0;
    for (unsigned char c : text) added += (c & 0xC0) != 0x80;
    m_selStart = m_selEnd = m_selStart + added;
}
