// The Win32 backend in the test's own process, with the program's dialog resources linked
// in: what can only be seen from inside (icons, the order of key handling, owners).
#include "platform/win32/win32_platform.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/dialog_templates.h"
#include "logbuild/backup_path.h"
#include "platform/win32/win32_window.h"

namespace tarvoli {
namespace {

// A dialog whose handlers the test writes; it records the commands and cancels it gets.
class TestDialog : public Dialog {
public:
    explicit TestDialog(const DialogTemplate& form) : form_(form) {}

    const DialogTemplate& Template() const override { return form_; }
    bool OnInitDialog() override
    {
        if (onInit)
            onInit(*this);
        return true;
    }
    void OnCommand(int controlId) override
    {
        commands.push_back(controlId);
        if (onCommand)
            onCommand(*this, controlId);
    }
    KeyRoute PreTranslateMessage(int keyCode) override
    {
        keys.push_back(keyCode);
        return onKey ? onKey(keyCode) : KeyRoute::PassOn;
    }
    void OnCancel() override
    {
        ++cancels;
        Dialog::OnCancel();
    }

    HWND handle() const { return dynamic_cast<Win32Window&>(window()).handle(); }
    HWND control(int id) const { return GetDlgItem(handle(), id); }

    std::function<void(TestDialog&)> onInit;
    std::function<void(TestDialog&, int)> onCommand;
    std::function<KeyRoute(int)> onKey;
    std::vector<int> commands;
    std::vector<int> keys;
    int cancels = 0;

private:
    const DialogTemplate& form_;
};

class Win32PlatformTest : public ::testing::Test {
protected:
    Win32Platform platform{GetModuleHandleW(nullptr)};
};

void PostKey(HWND to, UINT key)
{
    PostMessageW(to, WM_KEYDOWN, key, 1);
    PostMessageW(to, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
}

TEST_F(Win32PlatformTest, TheMainWindowHasTheProgramIconAsLargeSmallAndDragIcon)
{
    ASSERT_TRUE(platform.programIcon());
    LRESULT large = 0, small = 0, drag = 0;
    TestDialog main(kMainDialogTemplate);
    main.onInit = [&](TestDialog& d) {
        large = SendMessageW(d.handle(), WM_GETICON, ICON_BIG, 0);
        small = SendMessageW(d.handle(), WM_GETICON, ICON_SMALL, 0);
        drag = SendMessageW(d.handle(), WM_QUERYDRAGICON, 0, 0);
        d.window().EndDialog(DialogResult::Ok);
    };
    EXPECT_EQ(platform.RunModal(main, nullptr), DialogResult::Ok);
    const auto icon = reinterpret_cast<LRESULT>(platform.programIcon());
    EXPECT_EQ(large, icon);
    EXPECT_EQ(small, icon);
    EXPECT_EQ(drag, icon);
}

TEST_F(Win32PlatformTest, TheBaseLogDialogHasNoIconOfItsOwn)
{
    LRESULT large = 0;
    TestDialog dialog(kBaseLogDialogTemplate);
    dialog.onInit = [&](TestDialog& d) {
        large = SendMessageW(d.handle(), WM_GETICON, ICON_BIG, 0);
        d.window().EndDialog(DialogResult::Cancel);
    };
    platform.RunModal(dialog, nullptr);
    EXPECT_EQ(large, 0);
}

// Every window of this thread that is told to show itself.
std::vector<HWND> g_shown;
LRESULT CALLBACK RecordShown(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && message->message == WM_SHOWWINDOW && message->wParam) {
        g_shown.push_back(message->hwnd);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(Win32PlatformTest, ADialogEndedWhileItInitialisesIsNeverShown)
{
    struct Case {
        const char* name;
        bool endInInit;
    };
    for (const Case& c : {Case{"ended", true}, Case{"left open", false}}) {
        SCOPED_TRACE(c.name);
        HWND handle = nullptr;
        TestDialog dialog(kBaseLogDialogTemplate);
        dialog.onInit = [&](TestDialog& d) {
            handle = d.handle();
            if (c.endInInit) {
                d.window().EndDialog(DialogResult::Cancel);
            } else {
                PostMessageW(d.control(kIdCancel), BM_CLICK, 0, 0);
            }
        };
        g_shown.clear();
        const HHOOK hook =
            SetWindowsHookExW(WH_CALLWNDPROC, RecordShown, nullptr, GetCurrentThreadId());
        ASSERT_TRUE(hook);
        EXPECT_EQ(platform.RunModal(dialog, nullptr), DialogResult::Cancel);
        UnhookWindowsHookEx(hook);
        EXPECT_EQ(std::count(g_shown.begin(), g_shown.end(), handle), c.endInInit ? 0 : 1);
        EXPECT_EQ(dialog.cancels, c.endInInit ? 0 : 1);
    }
}

// Keys posted to a field reach PreTranslateMessage first; what it passes on then takes the
// dialog's ordinary way: Enter presses the default button, Escape cancels.
TEST_F(Win32PlatformTest, KeysReachTheDialogBeforeTheDialogNavigation)
{
    struct Case {
        const char* name;
        KeyRoute route;
        std::vector<int> commands;
        int cancels;
    };
    const Case cases[] = {
        {"swallowed", KeyRoute::Swallow, {kIdUpdateLog}, 0},
        {"passed on", KeyRoute::PassOn, {kIdOk}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDialog main(kMainDialogTemplate);
        main.onKey = [&](int) { return c.route; };
        main.onInit = [&](TestDialog& d) {
            const HWND field = d.control(kIdBackupPath);
            SetFocus(field);
            PostKey(field, VK_RETURN);
            PostKey(field, VK_ESCAPE);
            PostMessageW(d.control(kIdUpdateLog), BM_CLICK, 0, 0);
        };
        main.onCommand = [&](TestDialog& d, int id) {
            if (id == kIdUpdateLog)
                d.window().EndDialog(DialogResult::Ok);
        };
        platform.RunModal(main, nullptr);
        EXPECT_EQ(main.keys, (std::vector<int>{kKeyEnter, kKeyEscape}));
        EXPECT_EQ(main.commands, c.commands);
        EXPECT_EQ(main.cancels, c.cancels);
    }
}

TEST_F(Win32PlatformTest, EndRunsFirstAndThenMovesTheCaret)
{
    DWORD caretAtEnd = 0;
    DWORD caretInHandler = 99;
    TestDialog main(kMainDialogTemplate);
    main.onInit = [&](TestDialog& d) {
        d.window().SetFieldText(kIdBackupPath, "log.bak");
        const HWND field = d.control(kIdBackupPath);
        SetFocus(field);
        SendMessageW(field, EM_SETSEL, 0, 0);
        PostKey(field, VK_END);
        PostMessageW(d.control(kIdUpdateLog), BM_CLICK, 0, 0);
    };
    main.onKey = [&](int key) {
        if (key == kKeyEnd) {
            SendMessageW(main.control(kIdBackupPath), EM_GETSEL,
                         reinterpret_cast<WPARAM>(&caretInHandler), 0);
        }
        return KeyRoute::PassOn;
    };
    main.onCommand = [&](TestDialog& d, int) {
        SendMessageW(d.control(kIdBackupPath), EM_GETSEL, reinterpret_cast<WPARAM>(&caretAtEnd), 0);
        d.window().EndDialog(DialogResult::Ok);
    };
    platform.RunModal(main, nullptr);
    EXPECT_EQ(main.keys, std::vector<int>{kKeyEnd});
    EXPECT_EQ(caretInHandler, 0u);
    EXPECT_EQ(caretAtEnd, 7u);
}

TEST_F(Win32PlatformTest, AnOwnedDialogDisablesItsOwnerWhileItRuns)
{
    HWND mainHandle = nullptr;
    HWND innerOwner = nullptr;
    bool ownerEnabledDuring = true;
    bool ownerEnabledAfter = false;
    TestDialog main(kMainDialogTemplate);
    main.onInit = [&](TestDialog& d) {
        mainHandle = d.handle();
        TestDialog inner(kBaseLogDialogTemplate);
        inner.onInit = [&](TestDialog& i) {
            innerOwner = GetWindow(i.handle(), GW_OWNER);
            ownerEnabledDuring = IsWindowEnabled(mainHandle) != 0;
            i.window().EndDialog(DialogResult::Ok);
        };
        platform.RunModal(inner, nullptr);
        ownerEnabledAfter = IsWindowEnabled(mainHandle) != 0;
        d.window().EndDialog(DialogResult::Ok);
    };
    platform.RunModal(main, nullptr);
    // Without an owner of its own, a dialog is owned by the program's main window.
    EXPECT_EQ(innerOwner, mainHandle);
    EXPECT_FALSE(ownerEnabledDuring);
    EXPECT_TRUE(ownerEnabledAfter);
}

// The tooltip window that `dialog` owns.
HWND TipsOf(HWND dialog)
{
    struct Search {
        HWND owner;
        HWND found;
    } search{dialog, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM lParam) -> BOOL {
            auto* s = reinterpret_cast<Search*>(lParam);
            wchar_t name[64] = {};
            GetClassNameW(window, name, 64);
            if (std::wstring(name) == TOOLTIPS_CLASSW && GetWindow(window, GW_OWNER) == s->owner) {
                s->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring TipText(HWND tips, HWND dialog, HWND field)
{
    std::vector<wchar_t> text(4096, L'\0');
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = dialog;
    tool.uId = reinterpret_cast<UINT_PTR>(field);
    tool.lpszText = text.data();
    SendMessageW(tips, TTM_GETTEXTW, text.size(), reinterpret_cast<LPARAM>(&tool));
    return text.data();
}

// A picked path shows its end, the file name; the whole of it shows as a tooltip, also
// after the user has typed in the field.
TEST_F(Win32PlatformTest, PathFieldsShowTheirEndAndTheWholePathAsATooltip)
{
    const std::string path =
        "C:\\とても長いフォルダーの名前\\さらに長いフォルダーの名前\\過去ログ置き場\\過去ログ.html";
    const std::wstring widePath =
        L"C:\\とても長いフォルダーの名前\\さらに長いフォルダーの名前\\過去ログ置き場\\過去ログ."
        L"html";
    DWORD start = 0, end = 0;
    LRESULT firstVisible = 0;
    std::wstring tip, typedTip;
    bool haveTips = false;
    TestDialog main(kMainDialogTemplate);
    main.onInit = [&](TestDialog& d) { PostMessageW(d.control(kIdUpdateLog), BM_CLICK, 0, 0); };
    main.onCommand = [&](TestDialog& d, int) {
        d.window().SetFieldText(kIdLogPath, path);
        const HWND field = d.control(kIdLogPath);
        SendMessageW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        firstVisible = SendMessageW(field, EM_GETFIRSTVISIBLELINE, 0, 0);
        const HWND tips = TipsOf(d.handle());
        haveTips = tips != nullptr;
        if (tips) {
            tip = TipText(tips, d.handle(), field);
            SetWindowTextW(field, L"typed.html");
            typedTip = TipText(tips, d.handle(), field);
        }
        d.window().EndDialog(DialogResult::Ok);
    };
    platform.RunModal(main, nullptr);
    EXPECT_EQ(start, widePath.size());
    EXPECT_EQ(end, widePath.size());
    EXPECT_GT(firstVisible, 0) << "the start of the path is scrolled out of view";
    ASSERT_TRUE(haveTips);
    EXPECT_EQ(tip, widePath);
    EXPECT_EQ(typedTip, L"typed.html");
}

TEST_F(Win32PlatformTest, FieldsAndListsSpeakUtf8)
{
    std::string field;
    std::vector<int> selections;
    TestDialog dialog(kBaseLogDialogTemplate);
    dialog.onInit = [&](TestDialog& d) {
        Window& w = d.window();
        w.SetFieldText(kIdSourcePath, "C:\\ログ\\表.html");
        field = w.FieldText(kIdSourcePath);
        w.AddListEntry(kIdProfileList, "サンプル");
        w.AddListEntry(kIdProfileList, "ソ表");
        w.SelectListEntry(kIdProfileList, 1);
        selections.push_back(w.ListSelection(kIdProfileList));
        w.SelectListEntry(kIdProfileList, 2);
        selections.push_back(w.ListSelection(kIdProfileList));
        w.SelectListEntry(kIdProfileList, 0);
        w.ResetList(kIdProfileList);
        selections.push_back(w.ListSelection(kIdProfileList));
        w.EndDialog(DialogResult::Ok);
    };
    platform.RunModal(dialog, nullptr);
    EXPECT_EQ(field, "C:\\ログ\\表.html");
    EXPECT_EQ(selections, (std::vector<int>{1, -1, -1}));
}

TEST_F(Win32PlatformTest, ListEntriesStandInTheOrderAdded)
{
    std::vector<std::wstring> entries;
    TestDialog dialog(kBaseLogDialogTemplate);
    dialog.onInit = [&](TestDialog& d) {
        for (const char* name : {"b", "a", "ソ表"})
            d.window().AddListEntry(kIdProfileList, name);
        const HWND list = d.control(kIdProfileList);
        for (LRESULT i = 0; i < SendMessageW(list, LB_GETCOUNT, 0, 0); ++i) {
            wchar_t entry[64] = {};
            SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(entry));
            entries.emplace_back(entry);
        }
        d.window().EndDialog(DialogResult::Ok);
    };
    platform.RunModal(dialog, nullptr);
    EXPECT_EQ(entries, (std::vector<std::wstring>{L"b", L"a", L"ソ表"}));
}

TEST_F(Win32PlatformTest, ProfileNamesAreDecodedFromShiftJis)
{
    EXPECT_EQ(platform.DecodeProfileName("\x83\x5C\x95\x5C (Sample)"), "ソ表 (Sample)");
    EXPECT_EQ(platform.DecodeProfileName(""), "");
}

// The backup field's text, taken from the log's folder unless it has a place of its own; the
// current folder never changes where it goes.
TEST_F(Win32PlatformTest, BackupNamesAreTakenFromTheLogsFolder)
{
    struct Case {
        const char* name;
        const char* log;
        const char* backup;
        const wchar_t* currentFolder;
        const char* backupPath;
    };
    const Case cases[] = {
        {"beside", "C:\\logs\\log.html", "log.bak", L"C:\\windows", "C:\\logs\\log.bak"},
        {"slashes", "C:/logs/log.html", "old\\log.bak", L"C:\\", "C:/logs/old\\log.bak"},
        {"japanese", "C:\\ログ\\表.html", "log.bak", L"C:\\windows", "C:\\ログ\\log.bak"},
        {"root", "C:\\log.html", "log.bak", L"C:\\windows", "C:\\log.bak"},
        {"share", "\\\\srv\\share\\log.html", "log.bak", L"C:\\", "\\\\srv\\share\\log.bak"},
        {"absolute", "C:\\logs\\log.html", "D:\\b\\x.bak", L"C:\\windows", "D:\\b\\x.bak"},
        {"root of the drive", "C:\\logs\\log.html", "\\x.bak", L"C:\\windows", "\\x.bak"},
        {"drive relative", "C:\\logs\\log.html", "c:x.bak", L"C:\\windows", "c:x.bak"},
        {"log without folder", "log.html", "log.bak", L"C:\\windows", "log.bak"},
        {"empty", "C:\\logs\\log.html", "", L"C:\\windows", ""},
    };
    wchar_t previous[MAX_PATH];
    ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, previous), 0u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SetCurrentDirectoryW(c.currentFolder));
        EXPECT_EQ(BackupPathBeside(c.log, c.backup, platform.Folders().PathSeparators(),
                                   platform.IsAbsolutePath(c.backup)),
                  c.backupPath);
    }
    SetCurrentDirectoryW(previous);
}

// Folder lines of the settings file: code page 932, as the settings of Tarvoli 0.6 hold
// them, UTF-8 for a folder that code page 932 cannot name.
TEST_F(Win32PlatformTest, SettingsFoldersAreReadAndWrittenInCodePage932WhenTheyFit)
{
    struct Case {
        const char* name;
        std::string stored;
        std::string folder;
        std::string storedAgain;
    };
    const Case cases[] = {
        {"ascii", "c:\\logs", "c:\\logs", "c:\\logs"},
        {"code page 932", "C:\\\x95\x5C\x8E\xA6", "C:\\表示", "C:\\\x95\x5C\x8E\xA6"},
        {"utf-8 that fits", "C:\\表示", "C:\\表示", "C:\\\x95\x5C\x8E\xA6"},
        {"not in code page 932", "C:\\한글", "C:\\한글", "C:\\한글"},
        {"mixed", "C:\\表\\한", "C:\\表\\한", "C:\\表\\한"},
        {"neither", "C:\\\x81", "C:\\\x81", "C:\\\x81"},
        {"empty", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = platform.FolderFromSettings(c.stored);
        EXPECT_EQ(folder, c.folder);
        EXPECT_EQ(platform.FolderForSettings(folder), c.storedAgain);
    }
}

TEST_F(Win32PlatformTest, ViewFailuresUseTheShellsMessage)
{
    EXPECT_EQ(platform.OpenerFailureMessage(), "i.e.が起動しません");
}

// The caption buttons are drawn with Marlett; without it they show as letters.
TEST_F(Win32PlatformTest, TheCaptionButtonsFontIsThere)
{
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    wcscpy(wanted.lfFaceName, L"Marlett");
    bool found = false;
    const HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(
        screen, &wanted,
        [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM lParam) -> int {
            *reinterpret_cast<bool*>(lParam) = true;
            return 0;
        },
        reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    EXPECT_TRUE(found);
}

TEST_F(Win32PlatformTest, ProgramPathIsThisProgramsFullPath)
{
    const std::string path = platform.Folders().ProgramPath();
    EXPECT_TRUE(path.ends_with("\\win32_platform_test.exe")) << path;
    EXPECT_EQ(path.substr(1, 2), ":\\") << path;
    EXPECT_EQ(platform.Folders().PathSeparators(), "\\/");
}

}  // namespace
}  // namespace tarvoli
