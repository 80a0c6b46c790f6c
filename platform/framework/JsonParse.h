#pragma once
// Reading JSON text (nlohmann) without letting the library's own faults escape: a parse
// that fails, a number out of range and nesting deeper than a stated limit all come back
// as one failure record with the line, column and JSON pointer of the place. The nesting
// limit stops hostile files before any deep structure is built, so nothing downstream
// recurses deeper than the limit.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <vector>

namespace jsonparse {

// Deeper than any file of ours nests.
constexpr std::size_t kMaxNesting = 256;

struct Failure {
    std::size_t line = 0, column = 0;  // 1-based; 0 when the place is known by pointer only
    std::string pointer;               // where the reader was, "" for the root
    std::string what;                  // plain text of the fault
    // "line L, column C: at P: what" (the parts that are known).
    std::string Describe() const {
        std::string s;
        if (line) s += "line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
        s += "at " + (pointer.empty() ? std::string("/") : pointer) + ": " + what;
        return s;
    }
};

// The escaped form of one pointer step ("~" and "/" as "~0" and "~1").
inline std::string PointerStep(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

namespace detail {

template <typename Json>
class LimitedSax {
public:
    LimitedSax(Json& result, std::size_t maxNesting, const std::string& text, Failure& failure)
        : m_dom(result, false), m_max(maxNesting), m_text(text), m_failure(failure) {}

    bool null() { return Value() && m_dom.null(); }
    bool boolean(bool v) { return Value() && m_dom.boolean(v); }
    bool number_integer(typename Json::number_integer_t v) { return Value() && m_dom.number_integer(v); }
    bool number_unsigned(typename Json::number_unsigned_t v) { return Value() && m_dom.number_unsigned(v); }
    bool number_float(typename Json::number_float_t v, const typename Json::string_t& s) {
        return Value() && m_dom.number_float(v, s);
    }
    bool string(typename Json::string_t& v) { return Value() && m_dom.string(v); }
    bool binary(typename Json::binary_t& v) { return Value() && m_dom.binary(v); }
    bool start_object(std::size_t n) { return Open(false) && m_dom.start_object(n); }
    bool key(typename Json::string_t& k) {
        m_frames.back().key = k;
        return m_dom.key(k);
    }
    bool end_object() {
        m_frames.pop_back();
        return m_dom.end_object();
    }
    bool start_array(std::size_t n) { return Open(true) && m_dom.start_array(n); }
    bool end_array() {
        m_frames.pop_back();
        return m_dom.end_array();
    }
    template <typename Exception>
    bool parse_error(std::size_t byte, const std::string&, const Exception& ex) {
        // The failing value has not been counted yet: name the element it would have been.
        m_failure.pointer = Pointer(1);
        std::size_t line = 1, column = 1;
        const std::size_t at = byte > 0 ? byte - 1 : 0;
        for (std::size_t i = 0; i < at && i < m_text.size(); ++i) {
            if (m_text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        m_failure.line = line;
        m_failure.column = column;
        m_failure.what = std::string("malformed JSON (") + ex.what() + ")";
        return false;
    }

private:
    struct Frame {
        bool array;
        long index = -1;  // of the element being read, in a list
        std::string key;  // of the member being read, in an object
    };

    bool Value() {
        if (!m_frames.empty() && m_frames.back().array) ++m_frames.back().index;
        return true;
    }
    bool Open(bool array) {
        Value();
        if (m_frames.size() >= m_max) {
            m_failure.pointer = Pointer(0);
            m_failure.what = "nested deeper than " + std::to_string(m_max) + " levels";
            return false;
        }
        Frame frame;
        frame.array = array;
        m_frames.push_back(std::move(frame));
        return true;
    }
    std::string Pointer(long nextIndex) const {
        std::string p;
        for (std::size_t i = 0; i < m_frames.size(); ++i) {
            const Frame& f = m_frames[i];
            const bool innermost = i + 1 == m_frames.size();
            if (f.array) {
                const long index = f.index + (innermost ? nextIndex : 0);
                if (index >= 0) p += "/" + std::to_string(index);
            } else if (!f.key.empty() || !innermost) {
                p += "/" + PointerStep(f.key);
            }
        }
        return p;
    }

    nlohmann::detail::json_sax_dom_parser<Json> m_dom;
    std::size_t m_max;
    const std::string& m_text;
    Failure& m_failure;
    std::vector<Frame> m_frames;
};

}  // namespace detail

// Parses `text` into `out`. False with `failure` filled on any fault; `out` is then
// unspecified. Never throws the library's exceptions.
template <typename Json>
bool Parse(const std::string& text, Json& out, Failure& failure, std::size_t maxNesting = kMaxNesting) {
    failure = {};
    out = Json();
    detail::LimitedSax<Json> sax(out, maxNesting, text, failure);
    bool ok = false;
    try {
        ok = Json::sax_parse(text, &sax, nlohmann::detail::input_format_t::json, true);
    } catch (const nlohmann::json::exception& e) {
        failure.what = std::string("malformed JSON (") + e.what() + ")";
        ok = false;
    }
    if (!ok && failure.what.empty()) failure.what = "malformed JSON";
    if (!ok) out = Json();
    return ok;
}

}  // namespace jsonparse
