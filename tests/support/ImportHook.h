#pragma once

#include <string_view>

namespace velmoria::test {

// Sends this program's own calls of a function it imports from a system DLL (kernel32.dll's
// FindNextFileW, say) to `replacement`, for as long as the object lives, by changing the entry of
// the program's import table through which its code calls the function. Calls from inside the
// system's DLLs still reach the real function, as does the original pointer.
class ImportHook {
public:
    // Throws std::logic_error when the program imports no function of that name.
    ImportHook(std::string_view function, void* replacement);
    ~ImportHook();
    ImportHook(const ImportHook&) = delete;
    ImportHook& operator=(const ImportHook&) = delete;

    // The function the entry named before, to call the real one.
    void* original() const { return original_; }

private:
    void** slot_;
    void* original_;
};

}  // namespace velmoria::test
