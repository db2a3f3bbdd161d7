/*
 * Exercises loading, editing and saving of a note's unit file against real files on disk, checking
 * both the bytes left behind and the message reported. Content flows from a load into an image and
 * back through a save, which also receives the content as loaded and refuses when the disk no
 * longer matches it. A successful change leaves a backup of the replaced content, while a refused
 * one must leave the file as it was. Platform-specific cases for paths, attributes, permissions
 * and pipes follow at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "FileError.h"
#include "Notes.h"
#include "support/BadUnitFiles.h"
#include "support/MessageLog.h"
#include "support/OpenNotes.h"
#include "support/TestFolder.h"
#include "support/UnitFiles.h"
#include "support/UserTexts.h"

#ifdef _WIN32
#include <windows.h>

#include "WideText.h"
#else
#include <sys/stat.h>
#endif

namespace velmoria {
namespace {

using test::BackupContents;
using test::Bytes;
using test::FileContents;
using test::kBackups;
using test::MessageLog;
using test::OpenNotes;
using test::OpenRefusedText;
using test::PatternImage;
using test::TestFolder;

// The helpers open the notes afresh for each call, so a load and the save after it share nothing
// but the folder's files and the images the test passes along.
class NoteFileTest : public testing::Test {
protected:
    bool Load(NoteSlot slot) { return log.Into(image, OpenNotes(folder.path()).Load(slot)); }
    // `content` is what to write and `loaded` is what the caller believes the disk holds. Passing
    // the same image for both asks for a save that changes nothing.
    bool Save(NoteSlot slot, const UnitImage& content, const UnitImage& loaded) {
        return log.WentThrough(OpenNotes(folder.path()).Save(slot, content, loaded));
    }

    // The core names files inside the folder it is given, and leaves the process's current folder,
    // which the window sets once for the whole run, as it was.
    void ExpectCurrentFolderUnchanged() const { EXPECT_EQ(std::filesystem::current_path(), startedIn); }

    // Taken while the fixture is constructed, before a test body can open any notes, so a later
    // comparison shows whether those calls moved the current folder.
    const std::filesystem::path startedIn = std::filesystem::current_path();
    TestFolder folder;
    // Messages pile up across calls, so a test that provokes several refusals clears them in
    // between to check each one alone.
    MessageLog log;
    // Starts from a seed apart from the 1 to 8 used for the notes written here, so an image that a
    // failed load had filled would be noticed.
    UnitImage image = PatternImage(200);
};

TEST_F(NoteFileTest, LoadsTheNoteAndSavesItsNewContentWhole) {
    const UnitImage original = PatternImage(1);
    folder.Write("UNIT3.DAT", original);

    ASSERT_TRUE(Load(3));
    EXPECT_EQ(image, original);
    ExpectCurrentFolderUnchanged();

    UnitImage changed = image;
    // Flipping the two lowest bits changes the byte whatever it held, for example 0x41 becomes
    // 0x42, so this save has a real difference to write and to back up.
    changed[25] ^= 0x03;
    ASSERT_TRUE(Save(3, changed, original));
    EXPECT_EQ(folder.Read("UNIT3.DAT"), Bytes(changed));
    // The only addition is the backup of what the save replaced.
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"UNIT3.DAT", kBackups}));
    EXPECT_EQ(BackupContents(folder), FileContents{Bytes(original)});
    EXPECT_TRUE(log.messages.empty());
}

TEST_F(NoteFileTest, LoadThenSaveLeavesTheFileByteForByte) {
    const UnitImage original = PatternImage(2);
    folder.Write("UNIT0.DAT", original);
    ASSERT_TRUE(Load(0));
    ASSERT_TRUE(Save(0, image, image));
    EXPECT_EQ(folder.Read("UNIT0.DAT"), Bytes(original));
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"UNIT0.DAT"});  // nothing changed, nothing kept
}

TEST_F(NoteFileTest, SaveToAFileDeletedAfterItsLoadCreatesNothing) {
    folder.Write("UNIT1.DAT", PatternImage(1));
    ASSERT_TRUE(Load(1));
    std::filesystem::remove(folder.At("UNIT1.DAT"));
    EXPECT_FALSE(Save(1, image, image));
    EXPECT_EQ(log.OnlyText(), test::MissingText(1));
    // An empty folder also rules out a leftover backup or temporary file, not just a recreated
    // note.
    EXPECT_TRUE(folder.Entries().empty());
}

// Each bad unit file is refused with its message by a load, an edit and a save, and stays as it was.
class BadUnitFileTest : public NoteFileTest, public testing::WithParamInterface<test::BadUnitFile> {};

TEST_P(BadUnitFileTest, IsRefusedWithItsMessageAndNothingChanges) {
    constexpr NoteSlot kSlot = 1;
    const test::BadUnitFile& bad = GetParam();
    bad.Make(folder, kSlot);
    // Taken after the bad file is made and compared only once the hold below has ended, so it
    // covers the load, the edit and the save together.
    const auto before = folder.Snapshot();
    {
        // Must live through all three attempts. The inner block ends it before the folder is read
        // again and before the final load.
        const auto held = bad.Hold(folder, kSlot);
        EXPECT_FALSE(Load(kSlot));
        EXPECT_EQ(log.OnlyText(), bad.Refusal(kSlot));
        // A refused load must leave the caller's image alone, here still the fixture's starting
        // pattern.
        EXPECT_EQ(image, PatternImage(200));
        ExpectCurrentFolderUnchanged();

        log.messages.clear();
        // The edit has to refuse before it calls back, so merely reaching this function fails the
        // test.
        const auto noEdit = [](UnitImage&) { ADD_FAILURE() << "edited a bad file"; };
        EXPECT_FALSE(log.WentThrough(OpenNotes(folder.path()).Edit(kSlot, noEdit)));
        EXPECT_EQ(log.OnlyText(), bad.Refusal(kSlot));

        log.messages.clear();
        EXPECT_FALSE(Save(kSlot, PatternImage(6), image));
        // A save has its own expected text, since it may describe the same defect differently from
        // a load or an edit.
        EXPECT_EQ(log.OnlyText(), bad.SaveRefusal(kSlot));
    }
    EXPECT_EQ(folder.Snapshot(), before);
    if (bad.defect == test::Defect::HeldOpen) {
        // Loading the same file after its release shows that the hold alone caused the refusals.
        EXPECT_TRUE(Load(kSlot)) << "released, it loads";
    }
}

INSTANTIATE_TEST_SUITE_P(Files, BadUnitFileTest, testing::ValuesIn(test::kBadUnitFiles), test::BadUnitFileName);

TEST_F(NoteFileTest, SaveRefusesAFileChangedSinceItsLoad) {
    folder.Write("UNIT4.DAT", PatternImage(1));
    ASSERT_TRUE(Load(4));
    const UnitImage loaded = image;
    folder.Write("UNIT4.DAT", PatternImage(2));  // the game saved the note meanwhile

    // Three patterns keep the outcomes apart: 1 was loaded, 2 is on disk and 3 is being saved.
    // Finding 2 afterwards proves that the newer content survived.
    EXPECT_FALSE(Save(4, PatternImage(3), loaded));
    EXPECT_EQ(log.OnlyText(), test::ChangedOnDiskText(4));
    EXPECT_EQ(folder.Read("UNIT4.DAT"), Bytes(PatternImage(2)));

    log.messages.clear();
    // A file that has changed size since its load is reported by a save as changed on disk, not as
    // having the wrong size.
    folder.Write("UNIT4.DAT", std::vector<std::uint8_t>(100, 0));
    EXPECT_FALSE(Save(4, PatternImage(3), loaded));
    EXPECT_EQ(log.OnlyText(), test::ChangedOnDiskText(4));
    EXPECT_EQ(folder.Read("UNIT4.DAT").size(), 100u);
}

// The user may leave a message box open for long: by the time the refusal is shown the file must
// be free again, though the notes stay open.
TEST_F(NoteFileTest, FileIsReleasedBeforeARefusalIsReported) {
    // One object serves every refusal and outlives them, so a file handle kept inside it would
    // make the exclusive hold below fail.
    Notes notes = OpenNotes(folder.path());
    const auto noEdit = [](UnitImage&) {};
    const std::vector<std::pair<std::string, std::function<bool()>>> refusals = {
        {"wrong size on load", [&] { return notes.Load(2).has_value(); }},
        {"wrong size on edit", [&] { return notes.Edit(2, noEdit).has_value(); }},
        {"changed on disk", [&] { return notes.Save(2, image, PatternImage(3)).has_value(); }},
    };
    for (const auto& [what, refuse] : refusals) {
        SCOPED_TRACE(what);
        // The same 100 bytes trigger all three refusals: the size is wrong for the load and the
        // edit, and the content differs from the pattern 3 that the save names as loaded.
        folder.Write("UNIT2.DAT", std::vector<std::uint8_t>(100, 0));
        EXPECT_FALSE(refuse());
        EXPECT_NE(folder.HoldExclusively("UNIT2.DAT"), nullptr);
    }
}

TEST_F(NoteFileTest, EditChangesTheNoteInPlace) {
    folder.Write("UNIT2.DAT", PatternImage(7));
    // The edit hands over the content it has read and writes back what the callback leaves there,
    // so a single call covers both load and save.
    const auto setOneByte = [](UnitImage& content) { content[1145] = 0x77; };
    ASSERT_TRUE(log.WentThrough(OpenNotes(folder.path()).Edit(2, setOneByte)));
    UnitImage expected = PatternImage(7);
    expected[1145] = 0x77;
    EXPECT_EQ(folder.Read("UNIT2.DAT"), Bytes(expected));
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"UNIT2.DAT", kBackups}));
    EXPECT_EQ(BackupContents(folder), FileContents{Bytes(PatternImage(7))});

    folder.Write("UNIT2.DAT", std::vector<std::uint8_t>(13999, 0));
    const auto noEdit = [](UnitImage&) { ADD_FAILURE() << "edited a wrong-sized file"; };
    EXPECT_FALSE(log.WentThrough(OpenNotes(folder.path()).Edit(2, noEdit)));
    // The message carries the size actually found. It is the only one logged, because the
    // successful edit before it reported nothing.
    EXPECT_EQ(log.OnlyText(), test::WrongSizeText(2, 13999));
}

TEST(NoteFolder, NonAsciiFolderNameWorks) {
    TestFolder folder("ゲーム フォルダ ドラゴンナイト4");
    MessageLog log;
    folder.Write("UNIT0.DAT", PatternImage(4));
    UnitImage image{};
    ASSERT_TRUE(log.Into(image, OpenNotes(folder.path()).Load(0)));
    EXPECT_EQ(image, PatternImage(4));
    ASSERT_TRUE(log.WentThrough(OpenNotes(folder.path()).Save(0, PatternImage(5), image)));
    EXPECT_EQ(folder.Read("UNIT0.DAT"), Bytes(PatternImage(5)));
    EXPECT_TRUE(log.messages.empty());
}

TEST(NoteFolder, UnavailableFolderIsReportedAndNothingTouched) {
    TestFolder folder;
    MessageLog log;
    folder.Write("UNIT0.DAT", PatternImage(4));
    // Makes a folder with a valid note current, so falling back to the current folder would find a
    // file instead of failing.
    std::filesystem::current_path(folder.At("."));
    const std::string missing = folder.path() + "/no such folder";
    // Opening the notes is what fails here, before any slot is named.
    EXPECT_FALSE(log.Value(Notes::Open(NativeEnvironment(), missing)));
    EXPECT_EQ(log.OnlyProblem(), NoteProblem::FolderUnavailable);
    EXPECT_EQ(log.OnlyText(), test::FolderUnavailableText(missing));
    EXPECT_EQ(folder.Read("UNIT0.DAT"), Bytes(PatternImage(4)));
}

// A folder just short of what Windows accepts as current, so that the unit file's full path passes
// 260 characters, which Windows only opens in its \\?\ form.
TEST(NoteFolder, LongPathWorks) {
    TestFolder base;
    // Pads the folder path to 251 characters whatever the base length: a base of 40 gets a leaf of
    // 210 plus the separator. "/UNIT1.DAT" adds 10, giving 261. The base must be shorter than 250,
    // as the subtraction is unsigned.
    const std::string leaf(250 - base.path().size(), 'x');
    const std::string folder = base.path() + "/" + leaf;
    std::filesystem::create_directory(base.At(leaf));
    base.Write(leaf + "/UNIT1.DAT", PatternImage(4));
    ASSERT_GE(folder.size() + std::string("/UNIT1.DAT").size(), 260u);

    MessageLog log;
    UnitImage image{};
    ASSERT_TRUE(log.Into(image, OpenNotes(folder).Load(1))) << (log.messages.empty() ? "" : log.messages[0].text);
    EXPECT_EQ(image, PatternImage(4));
    ASSERT_TRUE(log.WentThrough(OpenNotes(folder).Save(1, PatternImage(8), image)));
    EXPECT_EQ(base.Read(leaf + "/UNIT1.DAT"), Bytes(PatternImage(8)));
}

#ifdef _WIN32

TEST_F(NoteFileTest, HiddenOrSystemFileLoadsButIsNotSaved) {
    for (DWORD attribute : {FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_SYSTEM}) {
        log.messages.clear();
        folder.Write("UNIT2.DAT", PatternImage(1));
        ASSERT_TRUE(SetFileAttributesW(folder.At("UNIT2.DAT").c_str(), attribute));
        ASSERT_TRUE(Load(2));
        EXPECT_EQ(image, PatternImage(1));
        EXPECT_FALSE(Save(2, PatternImage(2), image));
        EXPECT_EQ(log.OnlyText(), OpenRefusedText());
        EXPECT_EQ(folder.Read("UNIT2.DAT"), Bytes(PatternImage(1)));
        // Windows refuses to recreate an existing hidden or system file unless the call names that
        // attribute, so it is reset before the next round writes the file again.
        SetFileAttributesW(folder.At("UNIT2.DAT").c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

// A program at a drive's root gets "C:" as its folder, which must mean the root, not the drive's
// current folder.
TEST(NoteFolder, BareDriveMeansItsRoot) {
    const std::filesystem::path rootFile = L"C:\\UNIT9.DAT";
    TestFolder elsewhere;
    elsewhere.Write("UNIT9.DAT", PatternImage(1));
    std::filesystem::copy_file(elsewhere.At("UNIT9.DAT"), rootFile, std::filesystem::copy_options::overwrite_existing);
    // The current folder now holds pattern 2 and the root pattern 1, so the loaded content tells
    // which of the two "C:" was taken to mean.
    elsewhere.Write("UNIT9.DAT", PatternImage(2));
    std::filesystem::current_path(elsewhere.At("."));

    MessageLog log;
    UnitImage image{};
    const bool loaded = log.Into(image, OpenNotes("C:").Load(9));
    // Removed before the assertions, which could otherwise end the test and leave the file in the
    // drive's root.
    std::filesystem::remove(rootFile);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(image, PatternImage(1));
}

#else

TEST_F(NoteFileTest, SaveKeepsTheFilePermissions) {
    folder.Write("UNIT1.DAT", PatternImage(1));
    // Owner read and write, group read: the file must come out of the save with this mode, not
    // with one given to a newly created file.
    std::filesystem::permissions(folder.At("UNIT1.DAT"), std::filesystem::perms(0640));
    ASSERT_TRUE(Load(1));
    ASSERT_TRUE(Save(1, PatternImage(2), image));
    EXPECT_EQ(std::filesystem::status(folder.At("UNIT1.DAT")).permissions(), std::filesystem::perms(0640));
}

#endif

#ifndef _WIN32
// A pipe in the place of the unit file or of its replacement is refused at once: opening one can
// wait until another program opens its other end.
TEST_F(NoteFileTest, PipeIsRefusedWithoutWaiting) {
    ASSERT_EQ(::mkfifo(folder.At("UNIT1.DAT").c_str(), 0666), 0);
    const auto noEdit = [](UnitImage&) {};
    EXPECT_FALSE(Load(1));
    EXPECT_EQ(log.OnlyText(), OpenRefusedText());
    log.messages.clear();
    EXPECT_FALSE(log.WentThrough(OpenNotes(folder.path()).Edit(1, noEdit)));
    EXPECT_EQ(log.OnlyText(), OpenRefusedText());

    log.messages.clear();
    folder.Write("UNIT2.DAT", PatternImage(1));
    // The pipe takes the name the save uses for its replacement file. The note itself is sound and
    // matches the loaded content, so the save gets past those checks and fails on the pipe, whose
    // path the message names.
    const std::filesystem::path pipe = folder.At(TemporaryName("UNIT2.DAT"));
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
    EXPECT_FALSE(Save(2, PatternImage(2), PatternImage(1)));
    EXPECT_EQ(log.OnlyText(), test::SaveFailedText(2, test::GenericFailureReason(test::Utf8FromPath(pipe))));
    EXPECT_EQ(folder.Read("UNIT2.DAT"), Bytes(PatternImage(1)));
    // The failed save cleared the name away, so the next one goes through.
    EXPECT_TRUE(Save(2, PatternImage(2), PatternImage(1)));
}
#endif

}  // namespace
}  // namespace velmoria
