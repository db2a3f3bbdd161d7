#include "ModulePath.h"

namespace velmoria {

// The kernel names the running program's file in /proc.
std::string ExecutablePath() { return std::filesystem::read_symlink("/proc/self/exe").native(); }

}  // namespace velmoria
