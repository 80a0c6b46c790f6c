#pragma once
// Adds the wall-clock time of one library call to its entry of MeshlineStageClock().
#include <chrono>
#include <mutex>

#include "platform/meshline/Meshline.h"

namespace meshline {

class StageTimer {
public:
    explicit StageTimer(double MeshlineStageSeconds::*entry) : m_entry(entry) {}
    ~StageTimer() {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
        static std::mutex lock;  // two maps may run at once on different workers
        std::lock_guard<std::mutex> hold(lock);
        MeshlineStageClock().*m_entry += seconds;
    }
    StageTimer(const StageTimer&) = delete;
    StageTimer& operator=(const StageTimer&) = delete;

private:
    double MeshlineStageSeconds::*m_entry;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

}  // namespace meshline
