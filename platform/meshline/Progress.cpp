#include "platform/meshline/Meshline.h"

// Constant-initialised, so it is null before any static constructor can read it.
IProgressMess* g_pIProgress = nullptr;

IProgressMess*& MeshlineProgress() { return g_pIProgress; }

int& MeshlineThreads() {
    static int threads = 0;
    return threads;
}

std::size_t& MeshlineStripNodes() {
    static std::size_t nodes = 2'000'000;
    return nodes;
}

MeshlineStageSeconds& MeshlineStageClock() {
    static MeshlineStageSeconds seconds;
    return seconds;
}
