#pragma once
// Triangle's C interface, included once for the whole tree, and the guard of one call's
// records. Triangle allocates every output list itself; the guard frees each once, on
// every path, and cannot be copied (a copy would free the lists twice).
#include <cstring>

extern "C" {
#define REAL double
#define ANSI_DECLARATORS
#define VOID void
#include <triangle.h>
#undef REAL
#undef ANSI_DECLARATORS
#undef VOID
}

// The input record points into the caller's own buffers and is never freed here.
class TriangleCall {
public:
    triangulateio in;   // the caller's buffers
    triangulateio out;  // Triangle's lists, freed by the destructor

    TriangleCall() {
        std::memset(&in, 0, sizeof in);
        std::memset(&out, 0, sizeof out);
    }
    ~TriangleCall() {
        void* owned[] = {out.pointlist,    out.pointattributelist, out.pointmarkerlist, out.trianglelist,
                         out.triangleattributelist, out.trianglearealist, out.neighborlist, out.segmentlist,
                         out.segmentmarkerlist, out.edgelist, out.edgemarkerlist, out.normlist};
        for (void* p : owned)
            if (p) trifree(p);
        // With 'p' the output hole and region lists are the input's own pointers.
        if (out.holelist && out.holelist != in.holelist) trifree(out.holelist);
        if (out.regionlist && out.regionlist != in.regionlist) trifree(out.regionlist);
    }
    TriangleCall(const TriangleCall&) = delete;
    TriangleCall& operator=(const TriangleCall&) = delete;

    // Frees one of Triangle's output lists as soon as it has been read, so a big mesh does not
    // keep it until the call's end.
    template <class T>
    void Release(T*& list) {
        if (list) trifree(list);
        list = nullptr;
    }

    // Runs Triangle with `switches` on the records.
    void Triangulate(char* switches) { triangulate(switches, &in, &out, nullptr); }
};
