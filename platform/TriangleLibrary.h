#pragma once
// The Triangle mesh generator's C interface, with the configuration it is built with
// (double coordinates, ANSI declarations). The one place that includes triangle.h.
extern "C" {
#define REAL double
#define ANSI_DECLARATORS
#define VOID void
#include <triangle.h>
#undef REAL
#undef ANSI_DECLARATORS
#undef VOID
}
