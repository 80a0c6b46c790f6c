#pragma once
// The one atomic file writer lives in platform/framework; kept here for its callers.
#include "platform/framework/AtomicFile.h"
