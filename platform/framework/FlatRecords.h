#pragma once
// Records of a fixed width kept in one array: the nodes and triangles of a network. A million
// small vectors cost a heap block, a header and the allocator's bookkeeping each; here a
// network of 1e7 nodes is two allocations. Indexing reads like a vector of vectors:
// records[i][j], records[i].size(), a loop over records[i].
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <type_traits>
#include <vector>

template <class T, std::size_t W>
class FlatRecords {
public:
    static constexpr std::size_t kWidth = W;

    // One record, a view into the array. Assigning to it copies values, as assigning to a
    // vector's element would; it never rebinds.
    template <class P>
    class Ref {
    public:
        explicit Ref(P* p) : m_p(p) {}
        Ref(const Ref&) = default;
        template <class Q, class = std::enable_if_t<std::is_const_v<P> && !std::is_const_v<Q>>>
        Ref(const Ref<Q>& o) : m_p(o.data()) {}

        P& operator[](std::size_t j) const { return m_p[j]; }
        static constexpr std::size_t size() { return W; }
        static constexpr bool empty() { return W == 0; }
        P* begin() const { return m_p; }
        P* end() const { return m_p + W; }
        P* data() const { return m_p; }
        std::vector<std::remove_const_t<P>> ToVector() const { return {m_p, m_p + W}; }

        const Ref& operator=(const Ref& o) const
            requires(!std::is_const_v<P>)
        {
            std::copy(o.m_p, o.m_p + W, m_p);
            return *this;
        }
        template <class Q>
        const Ref& operator=(const Ref<Q>& o) const
            requires(!std::is_const_v<P>)
        {
            std::copy(o.data(), o.data() + W, m_p);
            return *this;
        }
        // Missing trailing values become T{}; extra values are refused.
        const Ref& operator=(std::initializer_list<T> values) const
            requires(!std::is_const_v<P>)
        {
            Fill(m_p, values.begin(), values.size());
            return *this;
        }
        template <class Q>
        bool operator==(const Ref<Q>& o) const {
            return std::equal(m_p, m_p + W, o.data());
        }

    private:
        P* m_p;
    };
    using Row = Ref<T>;
    using ConstRow = Ref<const T>;

    template <class P>
    class Iter {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = Ref<P>;
        using difference_type = std::ptrdiff_t;
        using reference = Ref<P>;
        using pointer = void;
        Iter() = default;
        explicit Iter(P* p) : m_p(p) {}
        Ref<P> operator*() const { return Ref<P>(m_p); }
        Ref<P> operator[](difference_type n) const { return Ref<P>(m_p + n * W); }
        Iter& operator++() { m_p += W; return *this; }
        Iter operator++(int) { Iter t = *this; m_p += W; return t; }
        Iter& operator--() { m_p -= W; return *this; }
        Iter operator--(int) { Iter t = *this; m_p -= W; return t; }
        Iter& operator+=(difference_type n) { m_p += n * W; return *this; }
        Iter& operator-=(difference_type n) { m_p -= n * W; return *this; }
        friend Iter operator+(Iter a, difference_type n) { return a += n; }
        friend Iter operator+(difference_type n, Iter a) { return a += n; }
        friend Iter operator-(Iter a, difference_type n) { return a -= n; }
        friend difference_type operator-(Iter a, Iter b) { return (a.m_p - b.m_p) / static_cast<difference_type>(W); }
        auto operator<=>(const Iter&) const = default;

    private:
        P* m_p = nullptr;
    };
    using iterator = Iter<T>;
    using const_iterator = Iter<const T>;

    FlatRecords() = default;
    // count records of T{}.
    explicit FlatRecords(std::size_t count) : m_v(count * W) {}
    // A literal table, as tests write one: { {x, y, z, kind}, ... }.
    FlatRecords(std::initializer_list<std::initializer_list<T>> rows) {
        m_v.reserve(rows.size() * W);
        for (const auto& r : rows) push_back(r);
    }
    template <class U>
    explicit FlatRecords(const std::vector<std::vector<U>>& rows) {
        m_v.reserve(rows.size() * W);
        for (const auto& r : rows) {
            if (r.size() > W) throw std::length_error("record wider than its table");
            const std::size_t at = m_v.size();
            m_v.resize(at + W);
            for (std::size_t j = 0; j < r.size(); ++j) m_v[at + j] = static_cast<T>(r[j]);
        }
    }

    std::size_t size() const { return m_v.size() / W; }
    bool empty() const { return m_v.empty(); }
    void clear() { m_v.clear(); }
    void reserve(std::size_t n) { m_v.reserve(n * W); }
    void resize(std::size_t n) { m_v.resize(n * W); }
    void assign(std::size_t n, std::initializer_list<T> values = {}) {
        m_v.assign(n * W, T{});
        for (std::size_t i = 0; i < n; ++i) Fill(&m_v[i * W], values.begin(), values.size());
    }

    void push_back(std::initializer_list<T> values) {
        const std::size_t at = m_v.size();
        m_v.resize(at + W);
        Fill(&m_v[at], values.begin(), values.size());
    }
    template <class Q>
    void push_back(const Ref<Q>& row) {
        m_v.insert(m_v.end(), row.begin(), row.end());
    }

    Row operator[](std::size_t i) { return Row(m_v.data() + i * W); }
    ConstRow operator[](std::size_t i) const { return ConstRow(m_v.data() + i * W); }
    Row back() { return (*this)[size() - 1]; }
    ConstRow back() const { return (*this)[size() - 1]; }

    iterator begin() { return iterator(m_v.data()); }
    iterator end() { return iterator(m_v.data() + m_v.size()); }
    const_iterator begin() const { return const_iterator(m_v.data()); }
    const_iterator end() const { return const_iterator(m_v.data() + m_v.size()); }

    // The values, record after record.
    T* data() { return m_v.data(); }
    const T* data() const { return m_v.data(); }

    bool operator==(const FlatRecords&) const = default;

private:
    static void Fill(T* to, const T* from, std::size_t n) {
        if (n > W) throw std::length_error("record wider than its table");
        std::copy(from, from + n, to);
        std::fill(to + n, to + W, T{});
    }

    std::vector<T> m_v;
};

// A network's node records {x, y, z, kind} and triangle records (three corners of
// {node, triangle across, edge kind}), as the outside library and the grid store keep them.
using NetNodeRecords = FlatRecords<double, 4>;
using NetTriangleRecords = FlatRecords<std::int32_t, 9>;
