/*
 * Finds the slot in the running program's import table that holds a named function's address, and
 * swaps that address for another. The constructor saves what the slot held before overwriting it,
 * and the destructor writes the saved address back through the same slot.
 */
#include "ImportHook.h"

#include <windows.h>

#include <cstring>
#include <stdexcept>
#include <string>

namespace velmoria::test {
namespace {

template <class T>
T* At(HMODULE module, DWORD offset) {
    // Offsets in the headers count bytes from the module's load address, hence the step through
    // BYTE*.
    return reinterpret_cast<T*>(reinterpret_cast<BYTE*>(module) + offset);
}

// The entry of this program's import table through which it calls `function`.
void** ImportSlot(std::string_view function) {
    const HMODULE program = ::GetModuleHandleW(nullptr);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(program);
    const auto* nt = At<const IMAGE_NT_HEADERS>(program, static_cast<DWORD>(dos->e_lfanew));
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (const auto* dll = At<const IMAGE_IMPORT_DESCRIPTOR>(program, imports.VirtualAddress); dll->Name != 0; ++dll) {
        // The names stand in the lookup table; the addresses the calls go through, in the same order.
        const auto* names = At<const IMAGE_THUNK_DATA>(program, dll->OriginalFirstThunk);
        auto* addresses = At<IMAGE_THUNK_DATA>(program, dll->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++addresses) {
            // An import by ordinal carries no name, so its value must not be followed as an offset
            // to one.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            const auto* byName = At<const IMAGE_IMPORT_BY_NAME>(program, static_cast<DWORD>(names->u1.AddressOfData));
            if (function == reinterpret_cast<const char*>(byName->Name)) {
                return reinterpret_cast<void**>(&addresses->u1.Function);
            }
        }
    }
    throw std::logic_error("this program imports no " + std::string(function));
}

// The slot's page may be read-only, so it is made writable for the one store and then given back
// its earlier protection.
void Write(void** slot, void* value) {
    DWORD protection = 0;
    ::VirtualProtect(slot, sizeof(void*), PAGE_READWRITE, &protection);
    *slot = value;
    ::VirtualProtect(slot, sizeof(void*), protection, &protection);
}

}  // namespace

// slot_ is declared before original_, so it is already set when original_ is read through it.
ImportHook::ImportHook(std::string_view function, void* replacement) : slot_(ImportSlot(function)), original_(*slot_) {
    Write(slot_, replacement);
}

ImportHook::~ImportHook() { Write(slot_, original_); }

}  // namespace velmoria::test
