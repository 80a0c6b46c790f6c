/*
 * Reports a bad index by building text such as "row: index 5 outside [0, 5)" and throwing it.
 */
#include "platform/framework/Exceptions.h"

void ThrowInvalidArg(const char* what, long long index, long long size) {
    throw CInvalidArgException(std::string(what) + ": index " + std::to_string(index) +
                               " outside [0, " + std::to_string(size) + ")");
}
