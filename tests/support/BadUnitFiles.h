#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "NoteSlot.h"
#include "TestFolder.h"
#include "UnitImage.h"
#include "UserTexts.h"

namespace velmoria::test {

// What makes a unit file one that every part of the program must refuse, leaving it as it is.
enum class Defect {
    Missing,    // no entry of its name: nothing may ever be made in its place
    WrongSize,  // any length but 14000 bytes
    Folder,     // a folder where the file should be
    ReadOnly,
    HeldOpen,  // another program holds it open and shares it with no one
};

struct BadUnitFile {
    const char* name;  // the case's name in the test names
    Defect defect;
    std::size_t size = 0;  // of a wrong-sized file

    // Turns the slot's unit file in `folder` into this bad file; where the defect is not the content,
    // a sound unit file already there is kept, or one written.
    void Make(const TestFolder& folder, NoteSlot slot) const;
    // Holds the held-open file as another program would until the holder is released; holds nothing
    // for the others. Taken after Make, and after any look at the content, which the hold forbids.
    std::shared_ptr<void> Hold(const TestFolder& folder, NoteSlot slot) const;
    // The message that refuses it, as the user reads it.
    std::string Refusal(NoteSlot slot) const;
    // The message that refuses a save over it after a sound file was loaded: a file of another length
    // no longer holds what was loaded, a missing one is missing, the others cannot be opened.
    std::string SaveRefusal(NoteSlot slot) const;
    // The same as the window shows it, with its word on what to do.
    std::string WindowSaveRefusal(NoteSlot slot) const;
};

inline constexpr std::array kBadUnitFiles = {
    BadUnitFile{"Missing", Defect::Missing},
    BadUnitFile{"Empty", Defect::WrongSize, 0},
    BadUnitFile{"OneByte", Defect::WrongSize, 1},
    BadUnitFile{"OneByteShort", Defect::WrongSize, kUnitFileSize - 1},
    BadUnitFile{"OneByteLong", Defect::WrongSize, kUnitFileSize + 1},
    BadUnitFile{"OneMebibyte", Defect::WrongSize, std::size_t{1} << 20},
    BadUnitFile{"Folder", Defect::Folder},
    BadUnitFile{"ReadOnly", Defect::ReadOnly},
    BadUnitFile{"HeldOpen", Defect::HeldOpen},
};

// The case's own name, for INSTANTIATE_TEST_SUITE_P and for failure messages.
std::string BadUnitFileName(const testing::TestParamInfo<BadUnitFile>& info);
void PrintTo(const BadUnitFile& file, std::ostream* out);

}  // namespace velmoria::test
