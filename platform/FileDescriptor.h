#pragma once

#ifndef _WIN32

#include <unistd.h>

#include "OwnedHandle.h"

namespace velmoria {

// What a POSIX file descriptor is to its owner: -1, or any negative number a call gives, is none.
struct DescriptorKind {
    using Value = int;
    static constexpr int kNone = -1;
    static int Normal(int fd) { return fd < 0 ? kNone : fd; }
    static bool Close(int fd) { return ::close(fd) == 0; }
};

// Owns one POSIX file descriptor and closes it: the file layer's files and folders, the processes'
// pipes.
using FileDescriptor = OwnedHandle<DescriptorKind>;

}  // namespace velmoria

#endif
