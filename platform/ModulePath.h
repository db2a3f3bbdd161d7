#pragma once

#include <filesystem>

namespace velmoria {

// The full path of the running program, whatever its length, in the system's own form: UTF-16 on
// Windows, the bytes the system gives elsewhere.
std::filesystem::path::string_type ExecutablePath();

// The folder the running program lies in: its path up to the last separator (either slash on
// Windows). A program at a drive's root gets the bare drive, "C:", which names that drive's root
// to the file layer, and "C:\" once a separator is put after it.
std::filesystem::path::string_type ExecutableFolder();

// The running program's file name without its folder and its extension: "Velmoria" for
// C:\Games\Velmoria.exe.
std::filesystem::path::string_type ExecutableStem();

}  // namespace velmoria
