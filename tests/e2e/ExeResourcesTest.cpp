// What Velmoria.exe carries: its dialogs as laid out, with the core's captions, its strings and
// icon, all Japanese; what each program the release ships, Velmoria.exe and velmoria-cli.exe, says of
// itself in its version record and manifest; and that both are for the architecture built and need
// no DLL beside Windows's own. The script writes the style words by name; here they are the numbers
// they must come to, so that a wrong name shows. The version is the build's own (VelmoriaVersion.h,
// made from the project's version).
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "CorpsControls.h"
#include "EditorExe.h"
#include "CorpsTable.h"
#include "VelmoriaVersion.h"
#include "WideText.h"
#include "resource.h"
#include "support/CaseName.h"
#include "support/Paths.h"
#include "support/UserTexts.h"

namespace velmoria::test {
namespace {

// The programs the release ships: the DLLs each must import, and what its version record and
// manifest say of it.
struct ShippedExe {
    std::string_view name;
    std::filesystem::path path;
    std::set<std::string> imports;
    std::wstring_view fileName;  // InternalName and OriginalFilename
    std::wstring description;    // FileDescription
    std::string_view assemblyName;
    // Only a program with windows of its own asks for Common Controls 6 and DPI awareness.
    bool showsWindows;
};

void PrintTo(const ShippedExe& exe, std::ostream* out) { *out << exe.name; }

std::vector<ShippedExe> ShippedExes() {
    return {{.name = "Editor",
             .path = kEditorExe,
             .imports = {"kernel32.dll", "user32.dll", "comctl32.dll"},
             .fileName = L"Velmoria.exe",
             .description = Widen(EditorFileDescriptionText()),
             .assemblyName = "Velmoria",
             .showsWindows = true},
            {.name = "CommandLine",
             .path = BuildPath(VELMORIA_CLI_EXE),
             .imports = {"kernel32.dll"},
             .fileName = L"velmoria-cli.exe",
             .description = Widen(CliFileDescriptionText()),
             .assemblyName = "velmoria-cli",
             .showsWindows = false}};
}

const WORD kJapanese = MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT);

std::wstring FromAscii(std::string_view text) { return {text.begin(), text.end()}; }

// A program's file, loaded for its resources only.
class ResourceModule {
public:
    explicit ResourceModule(const std::filesystem::path& exe)
        : module_(::LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
    ~ResourceModule() {
        if (module_) ::FreeLibrary(module_);
    }
    ResourceModule(const ResourceModule&) = delete;
    ResourceModule& operator=(const ResourceModule&) = delete;

    HMODULE Handle() const { return module_; }
    // The Japanese resource of that type and id; empty when there is none.
    std::span<const std::uint8_t> Resource(LPCWSTR type, int id) const {
        const HRSRC found = ::FindResourceExW(module_, type, MAKEINTRESOURCEW(id), kJapanese);
        if (!found) return {};
        const auto* data = static_cast<const std::uint8_t*>(::LockResource(::LoadResource(module_, found)));
        return {data, ::SizeofResource(module_, found)};
    }

private:
    HMODULE module_;
};

class ExeResources : public testing::Test {
protected:
    void SetUp() override { ASSERT_NE(editor_.Handle(), nullptr); }

    std::span<const std::uint8_t> Resource(LPCWSTR type, int id) const { return editor_.Resource(type, id); }

    ResourceModule editor_{kEditorExe};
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

    const auto corps = [](Corps each) { return Widen(CorpsCaptionText(each)); };
    const std::wstring ground = Widen(FlagCaptionText(Flag::Ground));
    const std::wstring air = Widen(FlagCaptionText(Flag::Air));
    // In template order, which is also the tab order.
    const std::vector<Item> expected = {
        {0x50010001, 12, 174, 96, 30, IDOK, L"BUTTON", Widen(ChangeButtonText())},
        {0x50010000, 12, 222, 96, 30, IDCANCEL, L"BUTTON", Widen(ExitButtonText())},
        {0x50810801, 12, 12, 96, 78, IDC_NOTE_LIST, L"SYSLISTVIEW32", L""},
        {0x50010003, 144, 30, 36, 18, IDC_SWORDSMEN_GROUND, L"BUTTON", ground},
        {0x50010003, 144, 90, 36, 18, IDC_CAVALRY_GROUND, L"BUTTON", ground},
        {0x50010003, 144, 156, 36, 18, IDC_DRAGONKNIGHTS_GROUND, L"BUTTON", ground},
        {0x50010003, 198, 30, 36, 18, IDC_SWORDSMEN_AIR, L"BUTTON", air},
        {0x50010003, 198, 90, 36, 18, IDC_CAVALRY_AIR, L"BUTTON", air},
        {0x50010003, 198, 156, 36, 18, IDC_DRAGONKNIGHTS_AIR, L"BUTTON", air},
        {0x50000007, 126, 12, 120, 48, IDC_SWORDSMEN_GROUP, L"BUTTON", corps(Corps::Swordsmen)},
        {0x50000007, 126, 72, 120, 48, IDC_CAVALRY_GROUP, L"BUTTON", corps(Corps::Cavalry)},
        {0x50000007, 126, 138, 120, 48, IDC_DRAGONKNIGHTS_GROUP, L"BUTTON", corps(Corps::DragonKnights)},
        {0x50000007, 126, 204, 120, 48, IDC_ENGINEERS_GROUP, L"BUTTON", corps(Corps::Engineers)},
        {0x50010003, 144, 222, 36, 18, IDC_ENGINEERS_GROUND, L"BUTTON", ground},
        {0x50010003, 198, 222, 36, 18, IDC_ENGINEERS_AIR, L"BUTTON", air},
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
              (Frame{0x80C800C8, 0, 235, 55, Widen(AboutBoxTitleText()), 9, DEFAULT_CHARSET, L"MS UI Gothic"}));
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
              (Frame{0x90C800C0, 0, 420, 207, Widen(BackupsDialogTitleText()), 9, DEFAULT_CHARSET, L"MS UI Gothic"}));

    // In template order, which is also the tab order: the note list, the backup list, the buttons.
    const std::vector<Item> expected = {
        {0x50020000, 7, 9, 36, 8, -1, L"STATIC", Widen(NoteLabelText())},
        {0x50210003, 46, 7, 90, 80, IDC_BACKUP_NOTE, L"COMBOBOX", L""},
        {0x5081800D, 7, 24, 406, 124, IDC_BACKUP_LIST, L"SYSLISTVIEW32", L""},
        {0x50000080, 7, 154, 406, 24, IDC_BACKUP_STATUS, L"STATIC", L""},
        {0x50010001, 309, 186, 50, 14, IDOK, L"BUTTON", Widen(RestoreButtonText())},
        {0x50010000, 363, 186, 50, 14, IDCANCEL, L"BUTTON", Widen(CloseButtonText())},
    };
    EXPECT_EQ(dialog.items, expected);
}

// The system menu's entries, in the order the window adds them.
TEST_F(ExeResources, SystemMenuStringsAreJapanese) {
    const std::pair<int, std::wstring> strings[] = {
        {IDS_BACKUPS_MENU, Widen(BackupsMenuText())},
        {IDS_ABOUT_MENU, Widen(AboutMenuText())},
    };
    for (const auto& [id, expected] : strings) {
        EXPECT_FALSE(Resource(RT_STRING, id / 16 + 1).empty()) << id;
        wchar_t text[64] = {};
        ASSERT_GT(::LoadStringW(editor_.Handle(), static_cast<UINT>(id), text, 64), 0) << id;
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

// What each program the release ships says of itself.
class ProgramRecords : public testing::TestWithParam<ShippedExe> {
protected:
    void SetUp() override { ASSERT_NE(program_.Handle(), nullptr) << GetParam().path; }

    std::string ManifestText() const {
        const auto manifest = program_.Resource(RT_MANIFEST, 1);
        return {manifest.begin(), manifest.end()};
    }

    ResourceModule program_{GetParam().path};
};

INSTANTIATE_TEST_SUITE_P(ExeResources, ProgramRecords, testing::ValuesIn(ShippedExes()), CaseName<ShippedExe>);

TEST_P(ProgramRecords, VersionRecordNamesTheProgram) {
    const ShippedExe& exe = GetParam();
    EXPECT_FALSE(program_.Resource(RT_VERSION, 1).empty());
    const std::wstring path = exe.path.wstring();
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
        {L"InternalName", std::wstring(exe.fileName)},
        {L"OriginalFilename", std::wstring(exe.fileName)},
        {L"FileDescription", exe.description},
        {L"ProductName", L"Velmoria"},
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

TEST_P(ProgramRecords, ManifestNamesTheProgramAndTheArchitecture) {
    // The one line in which the two architectures' manifests differ.
    const std::string identity = R"(name=")" + std::string(GetParam().assemblyName) +
                                 R"(" version=")" VELMORIA_VERSION_TEXT
                                 R"(" processorArchitecture=")" VELMORIA_ARCHITECTURE R"(")";
    EXPECT_NE(ManifestText().find(identity), std::string::npos) << identity;
}

TEST_P(ProgramRecords, ManifestAsksForCommonControls6OnlyWithWindows) {
    const bool asks =
        ManifestText().find(R"(name="Microsoft.Windows.Common-Controls" version="6.0.0.0")") != std::string::npos;
    EXPECT_EQ(asks, GetParam().showsWindows);
}

// The Windows versions the programs are made for, by the ids their manifests name them with.
const std::set<std::string> kSupportedWindows = {
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // 10 and 11
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // 8.1
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // 8
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // 7
};

TEST_P(ProgramRecords, ManifestNamesEachSupportedWindows) {
    const std::string text = ManifestText();
    const std::regex supportedOs(R"re(<supportedOS Id="(\{[^"]*\})"/>)re");
    std::set<std::string> named;
    for (auto match = std::sregex_iterator(text.begin(), text.end(), supportedOs); match != std::sregex_iterator();
         ++match) {
        named.insert((*match)[1]);
    }
    EXPECT_EQ(named, kSupportedWindows);
}

// The activation context Windows makes of a program's manifest when it starts the program: the
// manifest as Windows's own reader understands it.
class ManifestContext {
public:
    explicit ManifestContext(const std::filesystem::path& exe) {
        const std::wstring source = exe.wstring();
        ACTCTXW request{};
        request.cbSize = sizeof(request);
        request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
        request.lpSource = source.c_str();
        request.lpResourceName = CREATEPROCESS_MANIFEST_RESOURCE_ID;
        context_ = ::CreateActCtxW(&request);
    }
    ~ManifestContext() {
        if (Made()) ::ReleaseActCtx(context_);
    }
    ManifestContext(const ManifestContext&) = delete;
    ManifestContext& operator=(const ManifestContext&) = delete;

    bool Made() const { return context_ != INVALID_HANDLE_VALUE; }

    std::optional<ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION> RunLevel() const {
        ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION level{};
        if (!::QueryActCtxW(0, context_, nullptr, RunlevelInformationInActivationContext, &level, sizeof(level),
                            nullptr)) {
            return std::nullopt;
        }
        return level;
    }

    // How many supported Windows versions Windows read. The elements that follow the count are laid
    // out as each Windows has it (newer ones add a field), the count is not.
    std::optional<DWORD> SupportedOsCount() const {
        SIZE_T size = 0;
        ::QueryActCtxW(0, context_, nullptr, CompatibilityInformationInActivationContext, nullptr, 0, &size);
        std::vector<std::uint8_t> information(std::max<SIZE_T>(size, sizeof(DWORD)));
        if (!::QueryActCtxW(0, context_, nullptr, CompatibilityInformationInActivationContext, information.data(),
                            information.size(), nullptr)) {
            return std::nullopt;
        }
        DWORD count = 0;
        std::memcpy(&count, information.data(), sizeof(count));
        return count;
    }

    // A setting of the manifest's windowsSettings, by its namespace and name; none when it has none.
    std::optional<std::wstring> Setting(const wchar_t* space, const wchar_t* name) const {
        wchar_t value[64] = {};
        if (!::QueryActCtxSettingsW(0, context_, space, name, value, std::size(value), nullptr)) return std::nullopt;
        return value;
    }

private:
    HANDLE context_ = INVALID_HANDLE_VALUE;
};

TEST_P(ProgramRecords, WindowsReadsTheManifest) {
    const ManifestContext context(GetParam().path);
    ASSERT_TRUE(context.Made()) << "error " << ::GetLastError();

    // As the user who started it: a 32-bit program that asks for no level has its writes into Program
    // Files sent to the user's VirtualStore.
    const auto level = context.RunLevel();
    ASSERT_TRUE(level.has_value());
    EXPECT_EQ(level->RunLevel, ACTCTX_RUN_LEVEL_AS_INVOKER);
    EXPECT_EQ(level->UiAccess, 0u);

    // Each id the text names, read as one: none lost to a misspelt element or namespace.
    EXPECT_EQ(context.SupportedOsCount(), kSupportedWindows.size());
}

// The windowsSettings each program's manifest gives, by namespace and name; those only with windows
// are none of a console program's.
struct ExpectedSetting {
    const wchar_t* space;
    const wchar_t* name;
    const wchar_t* value;
    bool onlyWithWindows;
};
constexpr const wchar_t* kSettings2005 = L"http://schemas.microsoft.com/SMI/2005/WindowsSettings";
constexpr const wchar_t* kSettings2016 = L"http://schemas.microsoft.com/SMI/2016/WindowsSettings";
constexpr ExpectedSetting kExpectedSettings[] = {
    {kSettings2016, L"longPathAware", L"true", false},
    {kSettings2005, L"dpiAware", L"true", true},
    {kSettings2016, L"dpiAwareness", L"system", true},
};

TEST_P(ProgramRecords, WindowsReadsTheSettings) {
    const ManifestContext context(GetParam().path);
    ASSERT_TRUE(context.Made()) << "error " << ::GetLastError();
    for (const ExpectedSetting& setting : kExpectedSettings) {
        const std::optional<std::wstring> expected = !setting.onlyWithWindows || GetParam().showsWindows
                                                         ? std::optional<std::wstring>(setting.value)
                                                         : std::nullopt;
        EXPECT_EQ(context.Setting(setting.space, setting.name), expected) << Narrow(setting.name);
    }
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
        EXPECT_EQ(pe.machine, built->machine) << exe.name;
        EXPECT_EQ(pe.optionalMagic, built->optionalMagic) << exe.name;
    }
}

// Windows refuses to start a program whose PE header asks for a later version than its own: so the
// oldest Windows the headers were used for is also the oldest that starts the program.
TEST(ExeHeaders, AskForTheWindowsTheHeadersTarget) {
    for (const ShippedExe& exe : ShippedExes()) {
        const PeFacts pe = ReadPe(exe.path);
        EXPECT_EQ(pe.subsystemMajor, _WIN32_WINNT >> 8) << exe.name;
        EXPECT_EQ(pe.subsystemMinor, _WIN32_WINNT & 0xFF) << exe.name;
    }
}

TEST(ExeImports, OnlyWindowsOwnDlls) {
    const std::set<std::string> windowsOwn = WindowsOwnDlls();
    ASSERT_TRUE(windowsOwn.count("kernel32.dll")) << "the list " VELMORIA_WINDOWS_DLLS " was not read";
    for (const ShippedExe& exe : ShippedExes()) {
        const std::set<std::string> imported = ReadPe(exe.path).importedDlls;
        for (const std::string& dll : exe.imports) EXPECT_TRUE(imported.count(dll)) << exe.name << " lacks " << dll;
        for (const std::string& dll : imported) {
            EXPECT_TRUE(windowsOwn.count(dll)) << exe.name << ": " << dll << " is not part of Windows";
        }
    }
}

}  // namespace
}  // namespace velmoria::test
