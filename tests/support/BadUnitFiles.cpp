/*
 * Turns an entry of the bad-file table into a real file on disk and gives the text that must
 * refuse it. Make comes first, then Hold for a file that must stay locked; Refusal then gives the
 * text for a load, SaveRefusal and WindowSaveRefusal the texts for a save. Nothing is remembered
 * between calls: each answer follows from the defect, the size and the slot.
 */
#include "BadUnitFiles.h"

#include <filesystem>
#include <vector>

#include "UnitFiles.h"

namespace velmoria::test {
namespace fs = std::filesystem;

namespace {

void EnsureSoundFile(const TestFolder& folder, const std::string& name, NoteSlot slot) {
    if (!folder.Exists(name)) folder.Write(name, PatternImage(static_cast<std::uint8_t>(slot)));
}

}  // namespace

void BadUnitFile::Make(const TestFolder& folder, NoteSlot slot) const {
    const std::string fileName = NoteFileName(slot);
    switch (defect) {
        case Defect::Missing:
            // remove_all takes a file or a folder with content alike, and a name that is already
            // gone is no error.
            fs::remove_all(folder.At(fileName));
            return;
        case Defect::WrongSize:
            folder.Write(fileName, std::vector<std::uint8_t>(size, 0x42));
            return;
        case Defect::Folder:
            // create_directory needs the name to be free, so the file goes first.
            fs::remove(folder.At(fileName));
            fs::create_directory(folder.At(fileName));
            return;
        case Defect::ReadOnly:
            EnsureSoundFile(folder, fileName, slot);
            folder.SetReadOnly(fileName);
            return;
        case Defect::HeldOpen:
            // The file is only prepared here; the lock begins with Hold.
            EnsureSoundFile(folder, fileName, slot);
            return;
    }
}

std::shared_ptr<void> BadUnitFile::Hold(const TestFolder& folder, NoteSlot slot) const {
    return defect == Defect::HeldOpen ? folder.HoldExclusively(NoteFileName(slot)) : nullptr;
}

std::string BadUnitFile::Refusal(NoteSlot slot) const {
    switch (defect) {
        case Defect::Missing:
            return MissingText(slot);
        case Defect::WrongSize:
            return WrongSizeText(slot, size);
        default:
            return OpenRefusedText();
    }
}

std::string BadUnitFile::SaveRefusal(NoteSlot slot) const {
    switch (defect) {
        case Defect::Missing:
            return MissingText(slot);
        case Defect::WrongSize:
            // An entry of 1 byte is refused with its size on a load, but with this text on a save.
            return ChangedOnDiskText(slot);
        default:
            return OpenRefusedText();
    }
}

std::string BadUnitFile::WindowSaveRefusal(NoteSlot slot) const {
    return defect == Defect::WrongSize ? WindowChangedOnDiskText(slot) : SaveRefusal(slot);
}

std::string BadUnitFileName(const testing::TestParamInfo<BadUnitFile>& info) { return info.param.name; }

void PrintTo(const BadUnitFile& file, std::ostream* out) { *out << file.name; }

}  // namespace velmoria::test
