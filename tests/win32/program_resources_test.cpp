// The resources compiled into Tarvoli.exe against the dialogs' own control tables, the one
// definition that every backend lays its windows out from.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/dialog_template.h"
#include "app/dialog_templates.h"
#include "system/win32/wide_text.h"
#include "tarvoli_version.h"

namespace tarvoli {
namespace {

// Reads a dialog resource in its extended binary form.
class TemplateReader {
public:
    // Keeps only the pointer, so the bytes must outlive the reader. Dialog holds them in a local
    // vector for as long as it reads.
    TemplateReader(const BYTE* data, std::size_t size) : data_(data), size_(size) {}

    // Copies the next sizeof(T) bytes and moves past them. A read that would pass the end returns
    // zero, sets the overrun flag and leaves the position where it was, so callers can go on
    // reading and test the flag once at the end.
    template <typename T>
    T Take()
    {
        T value{};
        // Also catches a position that Skip or AlignTo4 has already moved past the end, since
        // neither of them checks.
        if (at_ + sizeof(T) > size_) {
            overrun_ = true;
            return value;
        }
        // A field may lie at an odd address for its type, so it is copied out rather than read
        // through a cast pointer.
        std::memcpy(&value, data_ + at_, sizeof(T));
        at_ += sizeof(T);
        return value;
    }
    // A zero-terminated UTF-16 text, as UTF-8.
    std::string Text()
    {
        std::wstring text;
        // An overrun ends the text as well, because Take then returns zero like a terminator.
        for (wchar_t c; !overrun_ && (c = static_cast<wchar_t>(Take<WORD>())) != 0;)
            text += c;
        return Utf8FromWide(text);
    }
    // A name or a number: "#n" for a number.
    std::string NameOrNumber()
    {
        const WORD first = Take<WORD>();
        if (first == 0)
            return "";
        if (first == 0xFFFF)
            return "#" + std::to_string(Take<WORD>());
        // The word was neither marker, so it is the first character of a text and is handed back
        // for Text to read. A failed Take gives zero and has returned above, so this never steps
        // back over a word that was not read.
        at_ -= sizeof(WORD);
        return Text();
    }
    // Rounds the offset up to a multiple of four, counted from the start of the data: 30 becomes
    // 32, and 32 stays.
    void AlignTo4() { at_ = (at_ + 3) & ~std::size_t{3}; }
    void Skip(std::size_t count) { at_ += count; }
    bool overrun() const { return overrun_; }

private:
    const BYTE* data_;
    std::size_t size_;
    std::size_t at_ = 0;
    bool overrun_ = false;
};

// One control as the resource holds it. A class or text given by number is kept as "#n", the form
// that ClassOf returns.
struct CompiledControl {
    DWORD style;
    int x, y, width, height;
    int id;
    std::string windowClass;
    std::string text;
};

// The font fields keep their defaults when the style lacks DS_SETFONT, as such a template has no
// font block.
struct CompiledDialog {
    DWORD style = 0;
    DWORD extendedStyle = 0;
    int x = 0, y = 0, width = 0, height = 0;
    std::string menu, windowClass, caption;
    int fontPoints = 0;
    std::string fontName;
    std::vector<CompiledControl> controls;
};

class ProgramResourcesTest : public ::testing::Test {
protected:
    // Runs once for this suite and again for the suite derived from it, each time loading the
    // program anew into the shared handle.
    static void SetUpTestSuite()
    {
        std::string path = TARVOLI_PROGRAM;
        // Under Wine the Linux root is drive Z:.
        if (path.starts_with("/"))
            path = "Z:" + path;
        // Mapped as data only: none of the program's code runs and its imports are not resolved.
        program_ = LoadLibraryExW(WideFromUtf8(path).value().c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    }
    static void TearDownTestSuite()
    {
        if (program_)
            FreeLibrary(program_);
    }
    // A fatal failure here keeps the test body from running, so the tests can use the handle
    // without checking it.
    void SetUp() override { ASSERT_TRUE(program_) << "cannot load " << TARVOLI_PROGRAM; }

    // Returns a copy of the resource's bytes, or an empty vector if there is no such resource. For
    // Dialog an empty vector means an overrun at the first Take, which shows as failed
    // expectations rather than a bad read.
    static std::vector<BYTE> Resource(int id, LPCWSTR type)
    {
        const HRSRC found = FindResourceW(program_, MAKEINTRESOURCEW(id), type);
        if (!found)
            return {};
        const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(program_, found)));
        return std::vector<BYTE>(bytes, bytes + SizeofResource(program_, found));
    }

    static CompiledDialog Dialog(int id)
    {
        const std::vector<BYTE> bytes = Resource(id, RT_DIALOG);
        CompiledDialog dialog;
        TemplateReader in(bytes.data(), bytes.size());
        // These two words mark the extended form; the older form starts with its style instead.
        // The checks are EXPECT because ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(in.Take<WORD>(), 1) << "not an extended dialog template";
        EXPECT_EQ(in.Take<WORD>(), 0xFFFF);
        in.Take<DWORD>();  // help id
        dialog.extendedStyle = in.Take<DWORD>();
        dialog.style = in.Take<DWORD>();
        const WORD count = in.Take<WORD>();
        // Positions and sizes are signed 16-bit fields, so a negative coordinate keeps its sign
        // when widened to int.
        dialog.x = in.Take<std::int16_t>();
        dialog.y = in.Take<std::int16_t>();
        dialog.width = in.Take<std::int16_t>();
        dialog.height = in.Take<std::int16_t>();
        dialog.menu = in.NameOrNumber();
        dialog.windowClass = in.NameOrNumber();
        dialog.caption = in.Text();
        // The font block is there only with this style bit. Reading it regardless would shift
        // every field after it.
        if (dialog.style & DS_SETFONT) {
            dialog.fontPoints = in.Take<WORD>();
            in.Take<WORD>();  // weight
            in.Take<BYTE>();  // italic
            in.Take<BYTE>();  // character set
            dialog.fontName = in.Text();
        }
        // Stopping at an overrun keeps a wrong count from adding thousands of zeroed controls.
        for (WORD i = 0; i < count && !in.overrun(); ++i) {
            // Each control starts on a four-byte boundary, while the texts and data before it may
            // end between two.
            in.AlignTo4();
            CompiledControl control{};
            in.Take<DWORD>();  // help id
            in.Take<DWORD>();  // extended style
            control.style = in.Take<DWORD>();
            control.x = in.Take<std::int16_t>();
            control.y = in.Take<std::int16_t>();
            control.width = in.Take<std::int16_t>();
            control.height = in.Take<std::int16_t>();
            // The extended form has 32-bit ids, so an id of -1 is read as -1 and not as 65535.
            control.id = in.Take<std::int32_t>();
            control.windowClass = in.NameOrNumber();
            control.text = in.NameOrNumber();
            // The word is the byte length of the control's creation data, which is passed over so
            // that the next control is found.
            in.Skip(in.Take<WORD>());
            dialog.controls.push_back(control);
        }
        EXPECT_FALSE(in.overrun()) << "dialog " << id << " is cut short";
        return dialog;
    }

    static HMODULE program_;
};

HMODULE ProgramResourcesTest::program_ = nullptr;

// The predefined window classes, by the numbers that templates name them with.
std::string ClassOf(const ControlDef& control)
{
    // A drop-down is an Edit with the kDropDown flag in the tables, but a combo box to Windows,
    // hence the check within that case.
    switch (control.kind) {
        case ControlKind::PushButton:
        case ControlKind::DefaultPushButton:
            return "#128";
        case ControlKind::Edit:
            return (control.style & kDropDown) ? "#133" : "#129";
        case ControlKind::Label:
            return "#130";
        case ControlKind::ListBox:
            return "#131";
    }
    return "";
}

// Builds the whole style word, since the test compares for equality and a bit too many fails like
// one too few. A default button with kTabStop gives WS_CHILD, WS_VISIBLE, WS_TABSTOP and
// BS_DEFPUSHBUTTON, together 0x50010001.
DWORD Win32Style(const ControlDef& control)
{
    DWORD style = WS_CHILD | WS_VISIBLE;
    if (control.kind == ControlKind::DefaultPushButton)
        style |= BS_DEFPUSHBUTTON;
    // Resource compilers start a group at each label.
    if (control.kind == ControlKind::Label)
        style |= WS_GROUP | SS_LEFT;
    // A combo box draws its own border, and scrolls its edit field by a style of its own.
    if (control.style & kDropDown) {
        style |= CBS_DROPDOWN;
        if (control.style & kAutoHScroll)
            style |= CBS_AUTOHSCROLL;
        if (control.style & kTabStop)
            style |= WS_TABSTOP;
        // Returns before the table below, whose ES_AUTOHSCROLL would be a different style on a
        // combo box. Of our other flags only these two count here; a border or scroll bar flag
        // adds nothing.
        return style;
    }
    // The low half of a style word means something else for each class: ES_AUTOHSCROLL and
    // SS_NOPREFIX are both 0x80. The control's kind is not checked here, so a class-specific flag
    // belongs only on a control of that class.
    const std::pair<std::uint32_t, DWORD> styles[] = {
        {kTabStop, WS_TABSTOP},         {kBorder, WS_BORDER},
        {kAutoHScroll, ES_AUTOHSCROLL}, {kVScroll, WS_VSCROLL},
        {kNotify, LBS_NOTIFY},          {kNoIntegralHeight, LBS_NOINTEGRALHEIGHT},
        {kMultiline, BS_MULTILINE},     {kVerbatim, SS_NOPREFIX},
    };
    for (const auto& [ours, win32] : styles) {
        if (control.style & ours)
            style |= win32;
    }
    return style;
}

DWORD Win32WindowStyle(std::uint32_t windowStyle)
{
    // Expected of every dialog, and the same bit that makes Dialog read the font which the test
    // compares.
    DWORD style = DS_SETFONT;
    const std::pair<std::uint32_t, DWORD> styles[] = {
        {kPopup, WS_POPUP},
        {kCaption, WS_CAPTION},
        {kSystemMenu, WS_SYSMENU},
        {kMinimizeBox, WS_MINIMIZEBOX},
        {kModalFrame, DS_MODALFRAME},
        {kVisible, WS_VISIBLE},
        {kCentred, DS_CENTER},
        {kResizable, WS_THICKFRAME},
        {kMaximizeBox, WS_MAXIMIZEBOX},
    };
    // kAppWindow has no entry above because it stands for an extended style, which the test
    // compares separately.
    for (const auto& [ours, win32] : styles) {
        if (windowStyle & ours)
            style |= win32;
    }
    return style;
}

class DialogResourceTest : public ProgramResourcesTest,
                           public ::testing::WithParamInterface<const DialogTemplate*> {};

TEST_P(DialogResourceTest, MatchesTheControlTable)
{
    const DialogTemplate& table = *GetParam();
    const CompiledDialog dialog = Dialog(table.resourceId);

    EXPECT_EQ(dialog.caption, table.caption);
    EXPECT_EQ(dialog.width, table.width);
    EXPECT_EQ(dialog.height, table.height);
    EXPECT_EQ(dialog.fontName, table.fontName);
    EXPECT_EQ(dialog.fontPoints, table.fontPoints);
    EXPECT_EQ(dialog.style, Win32WindowStyle(table.windowStyle)) << std::hex << dialog.style;
    EXPECT_EQ(dialog.extendedStyle,
              static_cast<DWORD>((table.windowStyle & kAppWindow) ? WS_EX_APPWINDOW : 0));
    EXPECT_EQ(dialog.menu, "");
    EXPECT_EQ(dialog.windowClass, "");

    // Fatal, because the loop indexes both lists by the table's size. Controls are matched by
    // position, so their order, which is also the tab order, is checked too.
    ASSERT_EQ(dialog.controls.size(), table.controls.size());
    for (std::size_t i = 0; i < table.controls.size(); ++i) {
        const ControlDef& wanted = table.controls[i];
        const CompiledControl& got = dialog.controls[i];
        SCOPED_TRACE("control " + std::to_string(i) + ", id " + std::to_string(wanted.id));
        EXPECT_EQ(got.id, wanted.id);
        EXPECT_EQ(got.windowClass, ClassOf(wanted));
        EXPECT_EQ(got.text, wanted.text);
        EXPECT_EQ(got.x, wanted.x);
        EXPECT_EQ(got.y, wanted.y);
        EXPECT_EQ(got.width, wanted.width);
        EXPECT_EQ(got.height, wanted.height);
        EXPECT_EQ(got.style, Win32Style(wanted)) << std::hex << got.style;
    }
}

INSTANTIATE_TEST_SUITE_P(BothDialogs, DialogResourceTest,
                         ::testing::Values(&kMainDialogTemplate, &kBaseLogDialogTemplate),
                         [](const auto& param) {
                             // The names must differ within the suite, so the two templates need
                             // different resource ids.
                             return "Dialog" + std::to_string(param.param->resourceId);
                         });

#pragma pack(push, 2)
// Packed to two bytes, an entry takes 14 bytes as in the resource. Default alignment would pad it
// to 16, and the second entry would be read from the wrong place.
struct IconDirectoryEntry {
    BYTE width, height, colourCount, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

TEST_F(ProgramResourcesTest, IconHasTwoSixteenColourImages)
{
    const std::vector<BYTE> group = Resource(kIconResourceId, RT_GROUP_ICON);
    // The directory starts with three words, the last of which, at offset 4, is the image count.
    // Two entries follow at offsets 6 and 20, so 34 bytes are needed in all.
    ASSERT_GE(group.size(), 6u);
    WORD count = 0;
    std::memcpy(&count, group.data() + 4, sizeof count);
    ASSERT_EQ(count, 2);
    ASSERT_GE(group.size(), 6 + 2 * sizeof(IconDirectoryEntry));
    std::vector<int> sizes;
    for (WORD i = 0; i < count; ++i) {
        IconDirectoryEntry entry;
        std::memcpy(&entry, group.data() + 6 + i * sizeof entry, sizeof entry);
        EXPECT_EQ(entry.colourCount, 16);
        EXPECT_EQ(entry.bitCount, 4);
        EXPECT_EQ(entry.width, entry.height);
        sizes.push_back(entry.width);
    }
    EXPECT_EQ(sizes, (std::vector<int>{16, 32}));
}

TEST_F(ProgramResourcesTest, VersionBlockNamesTheProduct)
{
    const std::vector<BYTE> version = Resource(1, RT_VERSION);
    ASSERT_FALSE(version.empty());
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The pointers this call gives point into the version vector, which must stay alive and
    // unchanged while they are used.
    ASSERT_TRUE(VerQueryValueW(version.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    // MAKELONG takes the low word first, so the minor number comes before the major: 1.2 gives
    // 0x00010002.
    const DWORD high = MAKELONG(TARVOLI_VERSION_MINOR, TARVOLI_VERSION_MAJOR);
    const DWORD low = MAKELONG(TARVOLI_VERSION_TWEAK, TARVOLI_VERSION_PATCH);
    EXPECT_EQ(fixed->dwFileVersionMS, high);
    EXPECT_EQ(fixed->dwFileVersionLS, low);
    EXPECT_EQ(fixed->dwProductVersionMS, high);
    EXPECT_EQ(fixed->dwProductVersionLS, low);

    wchar_t* name = nullptr;
    // Strings are looked up under this one language and code page key; a block compiled under
    // another key would fail here.
    ASSERT_TRUE(VerQueryValueW(version.data(), L"\\StringFileInfo\\041104B0\\ProductName",
                               reinterpret_cast<void**>(&name), &length));
    EXPECT_STREQ(name, L"Tarvoli");
    wchar_t* text = nullptr;
    ASSERT_TRUE(VerQueryValueW(version.data(), L"\\StringFileInfo\\041104B0\\FileVersion",
                               reinterpret_cast<void**>(&text), &length));
    // The empty wide literal joins with the narrow version text and makes the whole a wide string.
    EXPECT_STREQ(text, L"" TARVOLI_VERSION_TEXT);
}

TEST_F(ProgramResourcesTest, ManifestAsksForVisualStylesAndPerMonitorDpi)
{
    const std::vector<BYTE> manifest = Resource(1, RT_MANIFEST);
    const std::string text(manifest.begin(), manifest.end());
    // The search is by plain text, so attribute order, quotes and spacing in the manifest must
    // match exactly. A manifest that is not found gives an empty text, and every search fails.
    EXPECT_NE(text.find("Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""),
              std::string::npos);
    EXPECT_NE(text.find("PerMonitorV2"), std::string::npos);
    EXPECT_NE(text.find("name=\"Tarvoli\" version=\"" TARVOLI_VERSION_TEXT "\""),
              std::string::npos);
}

}  // namespace
}  // namespace tarvoli
