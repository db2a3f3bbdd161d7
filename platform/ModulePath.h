#pragma once

#include <filesystem>

namespace velmoria {

// The full path of the running program, whatever its length, in the system's own form: UTF-16 on
// Windows, the bytes the system gives elsewhere.
std::filesystem::path::string_type ExecutablePath();

}  // namespace velmoria
