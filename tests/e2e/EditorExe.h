#pragma once

#include <filesystem>

namespace velmoria::test {

class TestFolder;

// The built Velmoria.exe.
extern const std::filesystem::path kEditorExe;

// `exe` copied into `game` as Velmoria.exe, beside the notes it edits; its path there.
std::filesystem::path PlaceEditor(const TestFolder& game, const std::filesystem::path& exe = kEditorExe);

}  // namespace velmoria::test
