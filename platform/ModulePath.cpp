#include "ModulePath.h"

namespace velmoria {
namespace {

using Text = std::filesystem::path::string_type;

// '/' everywhere, and the system's own separator, which on Windows is '\'.
constexpr std::filesystem::path::value_type kSeparators[] = {'/', std::filesystem::path::preferred_separator, 0};

}  // namespace

Text ExecutableFolder() {
    const Text path = ExecutablePath();
    return path.substr(0, path.find_last_of(kSeparators));
}

Text ExecutableStem() {
    const Text path = ExecutablePath();
    const Text name = path.substr(path.find_last_of(kSeparators) + 1);
    return name.substr(0, name.rfind('.'));
}

}  // namespace velmoria
