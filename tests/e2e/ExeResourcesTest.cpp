// What Velmoria.exe carries: its dialogs as laid out, with the core's captions, its strings, icon,
// version record and manifest, all Japanese; and that it and velmoria-cli.exe are for the
// architecture built and need no DLL beside Windows's own. The script writes the style words by
// name; here they are the numbers they must come to, so that a wrong name shows. The version is the
// build's own (VelmoriaVersion.h, made from the project's version).
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "CorpsControls.h"
#include "CorpsTable.h"
#include "VelmoriaVersion.h"
#include "WideText.h"
#include "resource.h"
#include "support/Paths.h"

namespace velmoria::test {
namespace {

std::filesystem::path EditorExe() { return BuildPath(VELMORIA_EXE); }

// The programs the release ships, with DLLs each must import.
struct ShippedExe {
    std::filesystem::path path;
    std::set<std::string> imports;
};

std::vector<ShippedExe> ShippedExes() {
    return {{EditorExe(), {"kernel32.dll", "user32.dll", "comctl32.dll"}},
            {BuildPath(VELMORIA_CLI_EXE), {"kernel32.dll"}}};
}

const WORD kJapanese = MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT);

std::wstring FromAscii(std::string_view text) { return {text.begin(), text.end()}; }

class ExeResources : public testing::Test {
protected:
    void SetUp() override {
        module =
            ::LoadLibraryExW(EditorExe().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(module, nullptr);
    }
    void TearDown() override { ::FreeLibrary(module); }

    std::span<const std::uint8_t> Resource(LPCWSTR type, int id) const {
        const HRSRC found = ::FindResourceExW(module, type, MAKEINTRESOURCEW(id), kJapanese);
        if (!found) return {};
        const auto* data = static_cast<const std::uint8_t*>(::LockResource(::LoadResource(module, found)));
        return {data, ::SizeofResource(module, found)};
    }

    HMODULE module = nullptr;
};

// Reads the little-endian fields of a dialog template in order.
class TemplateReader {
public:
    explicit TemplateReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::uint8_t Byte() { return Take<std::uint8_t>(); }
    std::uint16_t Word() { return Take<std::uint16_t>(); }
    std::uint32_t Dword() { return Take<std::uint32_t>(); }
    std::int16_t Short() { return static_cast<std::int16_t>(Word()); }
    // A string, or an ordinal as "#n".
    std::wstring TextOrOrdinal() {
        if (Peek() == 0xFFFF) {
            Word();
            return L"#" + std::to_wstring(Word());
        }
        std::wstring text;
        for (std::uint16_t c = Word(); c != 0; c = Word()) text += static_cast<wchar_t>(c);
        return text;
    }
    void AlignToDword() { offset_ = (offset_ + 3) & ~std::size_t{3}; }
    void Skip(std::size_t count) { offset_ += count; }

private:
    std::uint16_t Peek() const {
        std::uint16_t value = 0;
        std::memcpy(&value, bytes_.data() + offset_, sizeof(value));
        return value;
    }
    template <class T>
    T Take() {
        if (offset_ + sizeof(T) > bytes_.size()) throw std::out_of_range("dialog template too short");
        T value{};
        std::memcpy(&value, bytes_.data() + offset_, sizeof(T));
        offset_ += sizeof(T);
        return value;
    }
    std::span<const std::uint8_t> bytes_;
    std::size_t offset_ = 0;
};

struct Item {
    std::uint32_t style;
    std::int16_t x, y, cx, cy;
    std::int32_t id;
    std::wstring windowClass;
    std::wstring text;
    friend bool operator==(const Item&, const Item&) = default;
};

// The template's own fields; it always stands at 0, 0 with no menu or class of its own.
struct Frame {
    std::uint32_t style;
    std::uint32_t exStyle;
    std::int16_t cx, cy;
    std::wstring caption;
    std::uint16_t pointSize;
    std::uint8_t charSet;
    std::wstring font;
    friend bool operator==(const Frame&, const Frame&) = default;
};

struct Dialog {
    Frame frame;
    std::vector<Item> items;
};

void PrintTo(const Frame& frame, std::ostream* out) {
    *out << "style 0x" << std::hex << frame.style << " ex 0x" << frame.exStyle << std::dec << " " << frame.cx << "x"
         << frame.cy << " caption " << testing::PrintToString(frame.caption) << " font " << frame.pointSize << "pt "
         << testing::PrintToString(frame.font) << " charset " << int{frame.charSet};
}

void PrintTo(const Item& item, std::ostream* out) {
    *out << "id " << item.id << " style 0x" << std::hex << item.style << std::dec << " at " << item.x << "," << item.y
         << " " << item.cx << "x" << item.cy << " class " << testing::PrintToString(item.windowClass) << " text "
         << testing::PrintToString(item.text);
}

Dialog ParseDialogEx(std::span<const std::uint8_t> bytes) {
    TemplateReader in(bytes);
    Dialog dialog{};
    EXPECT_EQ(in.Word(), 1);       // version
    EXPECT_EQ(in.Word(), 0xFFFF);  // extended template
    in.Dword();                    // help id
    dialog.frame.exStyle = in.Dword();
    dialog.frame.style = in.Dword();
    const std::uint16_t count = in.Word();
    EXPECT_EQ(in.Short(), 0);  // x
    EXPECT_EQ(in.Short(), 0);  // y
    dialog.frame.cx = in.Short();
    dialog.frame.cy = in.Short();
    EXPECT_EQ(in.TextOrOrdinal(), L"");  // menu
    EXPECT_EQ(in.TextOrOrdinal(), L"");  // class
    dialog.frame.caption = in.TextOrOrdinal();
    dialog.frame.pointSize = in.Word();
    in.Word();  // weight
    in.Byte();  // italic
    dialog.frame.charSet = in.Byte();
    dialog.frame.font = in.TextOrOrdinal();
    for (std::uint16_t i = 0; i < count; ++i) {
        in.AlignToDword();
        Item item{};
        in.Dword();  // help id
        in.Dword();  // extended style
        item.style = in.Dword();
        item.x = in.Short();
        item.y = in.Short();
        item.cx = in.Short();
        item.cy = in.Short();
        item.id = static_cast<std::int32_t>(in.Dword());
        item.windowClass = in.TextOrOrdinal();
        item.text = in.TextOrOrdinal();
        in.Skip(in.Word());  // creation data
        dialog.items.push_back(item);
    }
    return dialog;
}

TEST_F(ExeResources, MainDialogIsLaidOutAsDesigned) {
    const Dialog dialog = ParseDialogEx(Resource(RT_DIALOG, IDD_MAIN));
    EXPECT_EQ(dialog.frame,
              (Frame{0x90C800C0, 0x00040000, 263, 267, L"Velmoria", 9, DEFAULT_CHARSET, L"MS UI Gothic"}));

    // In template order, which is also the tab order.
    const std::vector<Item> expected = {
        {0x50010001, 12, 174, 96, 30, IDOK, L"BUTTON", L"変 更 す る"},
        {0x50010000, 12, 222, 96, 30, IDCANCEL, L"BUTTON", L"終 了 す る"},
        {0x50810801, 12, 12, 96, 78, IDC_NOTE_LIST, L"SYSLISTVIEW32", L""},
        {0x50010003, 144, 30, 36, 18, IDC_SWORDSMEN_GROUND, L"BUTTON", L"対地"},
        {0x50010003, 144, 90, 36, 18, IDC_CAVALRY_GROUND, L"BUTTON", L"対地"},
        {0x50010003, 144, 156, 36, 18, IDC_DRAGONKNIGHTS_GROUND, L"BUTTON", L"対地"},
        {0x50010003, 198, 30, 36, 18, IDC_SWORDSMEN_AIR, L"BUTTON", L"航空"},
        {0x50010003, 198, 90, 36, 18, IDC_CAVALRY_AIR, L"BUTTON", L"航空"},
        {0x50010003, 198, 156, 36, 18, IDC_DRAGONKNIGHTS_AIR, L"BUTTON", L"航空"},
        {0x50000007, 126, 12, 120, 48, IDC_SWORDSMEN_GROUP, L"BUTTON", L"剣士隊"},
        {0x50000007, 126, 72, 120, 48, IDC_CAVALRY_GROUP, L"BUTTON", L"騎馬隊"},
        {0x50000007, 126, 138, 120, 48, IDC_DRAGONKNIGHTS_GROUP, L"BUTTON", L"ドラゴンナイト"},
        {0x50000007, 126, 204, 120, 48, IDC_ENGINEERS_GROUP, L"BUTTON", L"工作隊"},
        {0x50010003, 144, 222, 36, 18, IDC_ENGINEERS_GROUND, L"BUTTON", L"対地"},
        {0x50010003, 198, 222, 36, 18, IDC_ENGINEERS_AIR, L"BUTTON", L"航空"},
    };
    EXPECT_EQ(dialog.items, expected);
}

// The template's captions are the core's, which the command line takes as the corps and flag names.
TEST_F(ExeResources, MainDialogCaptionsAreTheCoresNames) {
    std::map<std::int32_t, std::wstring> texts;
    for (const Item& item : ParseDialogEx(Resource(RT_DIALOG, IDD_MAIN)).items) texts[item.id] = item.text;
    for (Corps corps : kAllCorps) {
        const CorpsControls& controls = kCorpsControls[CorpsIndex(corps)];
        EXPECT_EQ(texts[controls.group], Widen(CorpsTable(corps).caption)) << CorpsTable(corps).key;
        for (const FlagInfo& flag : kFlagTable) {
            EXPECT_EQ(texts[controls.boxes[FlagIndex(flag.flag)]], Widen(flag.caption))
                << CorpsTable(corps).key << "." << flag.key;
        }
    }
}

TEST_F(ExeResources, AboutBoxIsLaidOutAsDesigned) {
    const Dialog dialog = ParseDialogEx(Resource(RT_DIALOG, IDD_ABOUT));
    EXPECT_EQ(dialog.frame,
              (Frame{0x80C800C8, 0, 235, 55, L"バージョン情報 Velmoria", 9, DEFAULT_CHARSET, L"MS UI Gothic"}));
    ASSERT_EQ(dialog.items.size(), 4u);
    // The icon static names its icon by number.
    EXPECT_EQ(dialog.items[0], (Item{0x50000003, 11, 17, 20, 20, -1, L"STATIC", L"#128"}));
    const std::wstring versionLine =
        L"Velmoria Version " + std::to_wstring(VELMORIA_VERSION_MAJOR) + L"." + std::to_wstring(VELMORIA_VERSION_MINOR);
    EXPECT_EQ(dialog.items[1], (Item{0x50020080, 40, 10, 119, 8, -1, L"STATIC", versionLine}));
    // The holder as LICENSE names it, short enough for the one line.
    EXPECT_EQ(dialog.items[2], (Item{0x50020000, 40, 25, 119, 8, -1, L"STATIC", L"(C) 2026 Velmoria contributors"}));
    EXPECT_EQ(dialog.items[3], (Item{0x50030001, 178, 7, 50, 16, IDOK, L"BUTTON", L"OK"}));
}

TEST_F(ExeResources, BackupsDialogIsLaidOutAsDesigned) {
    const Dialog dialog = ParseDialogEx(Resource(RT_DIALOG, IDD_BACKUPS));
    EXPECT_EQ(dialog.frame,
              (Frame{0x90C800C0, 0, 420, 207, L"バックアップから戻す", 9, DEFAULT_CHARSET, L"MS UI Gothic"}));

    // In template order, which is also the tab order: the note list, the backup list, the buttons.
    const std::vector<Item> expected = {
        {0x50020000, 7, 9, 36, 8, -1, L"STATIC", L"ノート(&N):"},
        {0x50210003, 46, 7, 90, 80, IDC_BACKUP_NOTE, L"COMBOBOX", L""},
        {0x5081800D, 7, 24, 406, 124, IDC_BACKUP_LIST, L"SYSLISTVIEW32", L""},
        {0x50000080, 7, 154, 406, 24, IDC_BACKUP_STATUS, L"STATIC", L""},
        {0x50010001, 309, 186, 50, 14, IDOK, L"BUTTON", L"戻す"},
        {0x50010000, 363, 186, 50, 14, IDCANCEL, L"BUTTON", L"閉じる"},
    };
    EXPECT_EQ(dialog.items, expected);
}

// The system menu's entries, in the order the window adds them.
TEST_F(ExeResources, SystemMenuStringsAreJapanese) {
    const std::pair<int, std::wstring> strings[] = {
        {IDS_BACKUPS_MENU, L"バックアップから戻す(&B)..."},
        {IDS_ABOUT_MENU, L"バージョン情報 Velmoria(&A)..."},
    };
    for (const auto& [id, expected] : strings) {
        EXPECT_FALSE(Resource(RT_STRING, id / 16 + 1).empty()) << id;
        wchar_t text[64] = {};
        ASSERT_GT(::LoadStringW(module, static_cast<UINT>(id), text, 64), 0) << id;
        EXPECT_EQ(std::wstring(text), expected);
    }
}

TEST_F(ExeResources, IconGroupHoldsTwo24BitImages) {
    const auto group = Resource(RT_GROUP_ICON, IDI_APP);
    ASSERT_GE(group.size(), 6u + 2 * 14);
    std::uint16_t count = 0;
    std::memcpy(&count, group.data() + 4, 2);
    ASSERT_EQ(count, 2);
    std::set<int> sizes;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = group.data() + 6 + i * 14;
        std::uint16_t bitCount = 0;
        std::memcpy(&bitCount, entry + 6, 2);
        EXPECT_EQ(bitCount, 24);
        sizes.insert(entry[0] == 0 ? 256 : entry[0]);
    }
    EXPECT_EQ(sizes, (std::set<int>{32, 256}));
}

TEST_F(ExeResources, VersionRecordNamesTheProgram) {
    EXPECT_FALSE(Resource(RT_VERSION, 1).empty());
    const std::wstring path = EditorExe().wstring();
    std::vector<std::uint8_t> info(::GetFileVersionInfoSizeW(path.c_str(), nullptr));
    ASSERT_FALSE(info.empty());
    ASSERT_TRUE(::GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(info.size()), info.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(::VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    const DWORD high = DWORD{VELMORIA_VERSION_MAJOR} << 16 | VELMORIA_VERSION_MINOR;
    const DWORD low = DWORD{VELMORIA_VERSION_PATCH} << 16 | VELMORIA_VERSION_TWEAK;
    EXPECT_EQ(fixed->dwFileVersionMS, high);
    EXPECT_EQ(fixed->dwFileVersionLS, low);
    EXPECT_EQ(fixed->dwProductVersionMS, high);
    EXPECT_EQ(fixed->dwProductVersionLS, low);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
    EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));

    const std::pair<const wchar_t*, std::wstring> strings[] = {
        {L"InternalName", L"Velmoria.exe"},
        {L"OriginalFilename", L"Velmoria.exe"},
        {L"FileVersion", FromAscii(VELMORIA_VERSION_TEXT)},
        {L"ProductVersion", FromAscii(VELMORIA_VERSION_TEXT)},
        {L"CompanyName", L"Velmoria contributors"},
        {L"LegalCopyright", L"Copyright (C) 2026 Velmoria contributors"},
    };
    for (const auto& [name, expected] : strings) {
        wchar_t* value = nullptr;
        const std::wstring key = std::wstring(L"\\StringFileInfo\\041103a4\\") + name;
        ASSERT_TRUE(::VerQueryValueW(info.data(), key.c_str(), reinterpret_cast<void**>(&value), &length)) << key;
        EXPECT_EQ(std::wstring(value), expected) << key;
    }
    DWORD* translation = nullptr;
    ASSERT_TRUE(
        ::VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length));
    EXPECT_EQ(*translation, 0x03A40411u);  // Japanese, code page 932
}

TEST_F(ExeResources, ManifestAsksForCommonControls6AndDpiAwareness) {
    const auto manifest = Resource(RT_MANIFEST, 1);
    const std::string text(manifest.begin(), manifest.end());
    EXPECT_NE(text.find("Microsoft.Windows.Common-Controls"), std::string::npos);
    EXPECT_NE(text.find("<dpiAware"), std::string::npos);
    EXPECT_NE(text.find("asInvoker"), std::string::npos);
    // The one line in which the two architectures' manifests differ.
    const std::string identity = R"(name="Velmoria" version=")" VELMORIA_VERSION_TEXT
                                 R"(" processorArchitecture=")" VELMORIA_ARCHITECTURE R"(")";
    EXPECT_NE(text.find(identity), std::string::npos) << identity;
}

// What the PE headers of an executable say about the machine and the Windows it is for, and the DLLs
// it imports.
struct PeFacts {
    std::uint16_t machine = 0;
    std::uint16_t optionalMagic = 0;  // PE32 or PE32+
    std::uint16_t subsystemMajor = 0;
    std::uint16_t subsystemMinor = 0;
    std::set<std::string> importedDlls;
};

PeFacts ReadPe(const std::filesystem::path& exe) {
    std::ifstream in(exe, std::ios::binary);
    const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto read32 = [&](std::size_t at) {
        std::uint32_t value = 0;
        std::memcpy(&value, file.data() + at, 4);
        return value;
    };
    auto read16 = [&](std::size_t at) {
        std::uint16_t value = 0;
        std::memcpy(&value, file.data() + at, 2);
        return value;
    };
    PeFacts facts;
    const std::size_t pe = read32(0x3C);
    facts.machine = read16(pe + 4);
    const std::size_t sections = read16(pe + 6);
    const std::size_t optional = pe + 24;
    const std::size_t optionalSize = read16(pe + 20);
    facts.optionalMagic = read16(optional);
    // At the same offset in PE32 and PE32+.
    facts.subsystemMajor = read16(optional + offsetof(IMAGE_OPTIONAL_HEADER, MajorSubsystemVersion));
    facts.subsystemMinor = read16(optional + offsetof(IMAGE_OPTIONAL_HEADER, MinorSubsystemVersion));
    // The data directories follow the optional header's fields, which PE32+ widens to 64 bits.
    const std::size_t directories = optional + (facts.optionalMagic == IMAGE_NT_OPTIONAL_HDR64_MAGIC ? 112 : 96);
    const std::uint32_t importRva = read32(directories + IMAGE_DIRECTORY_ENTRY_IMPORT * 8);
    auto fileOffset = [&](std::uint32_t rva) -> std::size_t {
        for (std::size_t s = 0; s < sections; ++s) {
            const std::size_t header = optional + optionalSize + s * 40;
            const std::uint32_t virtualAddress = read32(header + 12);
            const std::uint32_t size = std::max(read32(header + 8), read32(header + 16));
            if (rva >= virtualAddress && rva < virtualAddress + size) return rva - virtualAddress + read32(header + 20);
        }
        throw std::out_of_range("RVA outside every section");
    };
    for (std::size_t descriptor = fileOffset(importRva); read32(descriptor + 12) != 0; descriptor += 20) {
        std::string name(reinterpret_cast<const char*>(file.data() + fileOffset(read32(descriptor + 12))));
        std::transform(name.begin(), name.end(), name.begin(),
                       [](char c) { return static_cast<char>(std::tolower(c)); });
        facts.importedDlls.insert(name);
    }
    return facts;
}

// The list the benchmark script checks too: one name a line, '#' starting a comment line.
std::set<std::string> WindowsOwnDlls() {
    std::ifstream in(BuildPath(VELMORIA_WINDOWS_DLLS));
    std::set<std::string> names;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() != '#') names.insert(line);
    }
    return names;
}

// The machine and header kind of each architecture a build is for, by the name the build gives it.
struct Architecture {
    std::string_view name;
    std::uint16_t machine;
    std::uint16_t optionalMagic;
};
constexpr std::array<Architecture, 2> kArchitectures = {{
    {"amd64", IMAGE_FILE_MACHINE_AMD64, IMAGE_NT_OPTIONAL_HDR64_MAGIC},
    {"x86", IMAGE_FILE_MACHINE_I386, IMAGE_NT_OPTIONAL_HDR32_MAGIC},
}};

// Both programs are for the architecture the build names in the manifest and the ZIP's name.
TEST(ExeHeaders, AreForTheArchitectureBuilt) {
    const auto built = std::ranges::find(kArchitectures, std::string_view(VELMORIA_ARCHITECTURE), &Architecture::name);
    ASSERT_NE(built, kArchitectures.end()) << VELMORIA_ARCHITECTURE;
    for (const ShippedExe& exe : ShippedExes()) {
        const PeFacts pe = ReadPe(exe.path);
        EXPECT_EQ(pe.machine, built->machine) << exe.path;
        EXPECT_EQ(pe.optionalMagic, built->optionalMagic) << exe.path;
    }
}

// Windows refuses to start a program whose PE header asks for a later version than its own: so the
// oldest Windows the headers were used for is also the oldest that starts the program.
TEST(ExeHeaders, AskForTheWindowsTheHeadersTarget) {
    for (const ShippedExe& exe : ShippedExes()) {
        const PeFacts pe = ReadPe(exe.path);
        EXPECT_EQ(pe.subsystemMajor, _WIN32_WINNT >> 8) << exe.path;
        EXPECT_EQ(pe.subsystemMinor, _WIN32_WINNT & 0xFF) << exe.path;
    }
}

TEST(ExeImports, OnlyWindowsOwnDlls) {
    const std::set<std::string> windowsOwn = WindowsOwnDlls();
    ASSERT_TRUE(windowsOwn.count("kernel32.dll")) << "the list " VELMORIA_WINDOWS_DLLS " was not read";
    for (const ShippedExe& exe : ShippedExes()) {
        const std::set<std::string> imported = ReadPe(exe.path).importedDlls;
        for (const std::string& dll : exe.imports) EXPECT_TRUE(imported.count(dll)) << exe.path << " lacks " << dll;
        for (const std::string& dll : imported) {
            EXPECT_TRUE(windowsOwn.count(dll)) << exe.path << ": " << dll << " is not part of Windows";
        }
    }
}

}  // namespace
}  // namespace velmoria::test
