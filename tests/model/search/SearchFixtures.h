#pragma once
// Small data sets and a private temporary directory for the search tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "model/ScatteredData.h"

namespace search_test {

struct PointSpec {
    double x, y;
    BYTE kind;
    double value;
};

// Loads the points with one value column; kinds are written as given.
inline void Load(CScatteredData& d, const std::vector<PointSpec>& points) {
    d.Initialize(static_cast<int>(points.size()), 1);
    CScatteredPoint* buf = d.GetPointBuf();
    for (std::size_t i = 0; i < points.size(); ++i) {
        buf[i].x = points[i].x;
        buf[i].y = points[i].y;
        buf[i].kind = points[i].kind;
    }
    for (std::size_t i = 0; i < points.size(); ++i) d.SetData(static_cast<int>(i), 0, points[i].value);
}

inline std::vector<int> Indexes(const SCATTEREDDATAINDEX* list, int n) {
    std::vector<int> out;
    for (int k = 0; k < n; ++k) out.push_back(list[k].index);
    return out;
}

// Points TMPDIR at a fresh directory for the test's lifetime, so the tests see exactly
// which scratch files are made and that none is left.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/zel-search-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_root = tmpl;
        const char* old = std::getenv("TMPDIR");
        m_hadOld = old != nullptr;
        if (old) m_old = old;
        setenv("TMPDIR", m_root.c_str(), 1);
    }
    void TearDown() override {
        if (m_hadOld)
            setenv("TMPDIR", m_old.c_str(), 1);
        else
            unsetenv("TMPDIR");
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    // Every file below the temporary root.
    std::vector<std::filesystem::path> FilesUnderRoot() const {
        std::vector<std::filesystem::path> out;
        for (const auto& e : std::filesystem::recursive_directory_iterator(m_root)) out.push_back(e.path());
        return out;
    }

    std::filesystem::path m_root;

private:
    std::string m_old;
    bool m_hadOld = false;
};

}  // namespace search_test
