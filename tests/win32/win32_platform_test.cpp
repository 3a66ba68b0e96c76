// The Win32 backend in the test's own process, with the program's dialog resources linked
// in: what can only be seen from inside (icons, the order of key handling, owners).
#include "platform/win32/win32_platform.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <shellapi.h>
#include <shlobj.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/base_log_dlg.h"
#include "app/dialog_templates.h"
#include "app/tarvoli_dlg.h"
#include "logbuild/backup_path.h"
#include "platform/win32/win32_window.h"
#include "system/system_file_system.h"
#include "system/win32/wide_text.h"
#include "tarvoli_version.h"
#include "tests/support/app_files.h"
#include "tests/support/file_io.h"
#include "tests/support/sample_board.h"
#include "tests/support/temp_dir.h"
#include "words/desktop_words.h"
#include "words/dialog_words.h"

namespace tarvoli {
namespace {

// A dialog whose handlers the test writes; it records the commands and cancels it gets.
class TestDialog : public Dialog {
public:
    // The template is held by reference, so it must outlive the dialog; the tests pass the
    // program's own templates, which do.
    explicit TestDialog(const DialogTemplate& form) : form_(form) {}

    const DialogTemplate& Template() const override { return form_; }
    bool OnInitDialog() override
    {
        if (onInit)
            onInit(*this);
        return true;
    }
    // The id is noted before the test's handler runs, so a command stands in `commands` even when
    // its handler ends the dialog.
    void OnCommand(int controlId) override
    {
        commands.push_back(controlId);
        if (onCommand)
            onCommand(*this, controlId);
    }
    // Without an `onKey` each key is noted and passed on, so a test that sets no handler gets the
    // dialog's ordinary key handling.
    KeyRoute PreTranslateMessage(int keyCode) override
    {
        keys.push_back(keyCode);
        return onKey ? onKey(keyCode) : KeyRoute::PassOn;
    }
    // Counts the cancel and then lets the base class act on it. A dialog ended by a direct call to
    // EndDialog does not come through here, so `cancels` tells the two endings apart.
    void OnCancel() override
    {
        ++cancels;
        Dialog::OnCancel();
    }
    void OnDropFiles(int controlId, const std::vector<std::string>& paths) override
    {
        drops.emplace_back(controlId, paths);
    }

    // To be called while the dialog runs, as from the handlers below. The cast is to a reference,
    // so a window of another backend throws std::bad_cast instead of giving a null handle.
    HWND handle() const { return dynamic_cast<Win32Window&>(window()).handle(); }
    HWND control(int id) const { return GetDlgItem(handle(), id); }
    // The edit field that takes the typing of field `id`, inside its combo box if it has one.
    HWND field(int id) const { return Win32Window::EditOf(control(id)); }

    // The three handlers are optional: an empty one is skipped, and for keys that means PassOn.
    // They mostly capture locals of the test by reference, which works because RunModal returns
    // before those locals go.
    std::function<void(TestDialog&)> onInit;
    std::function<void(TestDialog&, int)> onCommand;
    std::function<KeyRoute(int)> onKey;
    std::vector<int> commands;
    std::vector<int> keys;
    std::vector<std::pair<int, std::vector<std::string>>> drops;
    int cancels = 0;

private:
    const DialogTemplate& form_;
};

// Each test gets a platform of its own, made without a program path, so that the test program
// itself counts as the program.
class Win32PlatformTest : public ::testing::Test {
protected:
    Win32Platform platform{GetModuleHandleW(nullptr)};
};

// Posts a key press and its release. Posted messages go through the thread's message loop, where a
// key can be looked at before the control gets it; a sent one would go straight to the control's
// window procedure.
void PostKey(HWND to, UINT key)
{
    PostMessageW(to, WM_KEYDOWN, key, 1);
    // Bits 30 and 31 say that the key was down and is now going up; the low word is a repeat count
    // of 1, as in the press above.
    PostMessageW(to, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
}

TEST_F(Win32PlatformTest, TheMainWindowHasTheProgramIconAsLargeSmallAndDragIcon)
{
    // Needed before the comparisons below: with a null icon, three answers of 0 would count as
    // equal to it and the test would pass with no icon at all.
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

// The main window goes where it is put, at least as large as it was made, and tells its place
// only once it has been put somewhere; a place off every screen leaves it where it is.
TEST_F(Win32PlatformTest, TheWindowGoesWhereItIsPut)
{
    std::optional<WindowPlace> before;
    std::optional<WindowPlace> after;
    std::optional<WindowPlace> offScreen;
    RECT client{};
    TestDialog dialog(kMainDialogTemplate);
    // The size asked for is built from the client area. With a client area of 400 by 200 the call
    // asks for 450 by 210 at (30, 40), and Place must give back those same four numbers.
    dialog.onInit = [&](TestDialog& d) {
        before = d.window().Place();
        GetClientRect(d.handle(), &client);
        d.window().MoveTo({30, 40, client.right + 50, client.bottom + 10});
        after = d.window().Place();
        // This place is off every screen and its size is small as well. Neither may take effect,
        // so Place must still answer what it did after the first move.
        d.window().MoveTo({-100000, -100000, 100, 100});
        offScreen = d.window().Place();
        d.window().EndDialog(DialogResult::Cancel);
    };
    platform.RunModal(dialog, nullptr);
    EXPECT_EQ(before, std::nullopt);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->x, 30);
    EXPECT_EQ(after->y, 40);
    EXPECT_EQ(after->width, client.right + 50);
    EXPECT_EQ(after->height, client.bottom + 10);
    EXPECT_EQ(offScreen, after);
}

// WM_GETICON answers 0 for a window that was given no icon of that size, which is what the
// base-log dialog must answer.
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
// A WH_CALLWNDPROC hook sees messages sent to the thread's windows before their window procedures
// do. WM_SHOWWINDOW carries a nonzero wParam when the window is being shown and 0 when it is being
// hidden, so hiding is not recorded.
LRESULT CALLBACK RecordShown(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && message->message == WM_SHOWWINDOW && message->wParam) {
        g_shown.push_back(message->hwnd);
    }
    // Hands the message on to the next hook. The first argument is ignored by Windows, so null
    // will do.
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Runs the same dialog twice, once ended from inside OnInitDialog and once closed by its cancel
// button. The second run shows that the hook does catch a dialog being shown, without which a
// count of 0 in the first would prove nothing.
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
                // Posted, so that it waits until the dialog's message loop runs, by which time the
                // window has been shown. A sent click would close the dialog while it still
                // initialises.
                PostMessageW(d.control(kIdCancel), BM_CLICK, 0, 0);
            }
        };
        // The list is global and still holds the windows of the case before.
        g_shown.clear();
        // A hook for a thread of the same process needs no module handle. It has to be in place
        // before RunModal, since the dialog is made and shown inside that call.
        const HHOOK hook =
            SetWindowsHookExW(WH_CALLWNDPROC, RecordShown, nullptr, GetCurrentThreadId());
        ASSERT_TRUE(hook);
        EXPECT_EQ(platform.RunModal(dialog, nullptr), DialogResult::Cancel);
        UnhookWindowsHookEx(hook);
        // Counts the dialog's own handle, because the hook records any window of the thread that
        // is shown.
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
    // When the keys are swallowed, Enter and Escape do nothing and the click on kIdUpdateLog ends
    // the dialog. When they are passed on, Enter gives the command kIdOk, which the handler leaves
    // alone, and Escape then cancels; the dialog is gone before the click counts, so kIdUpdateLog
    // is not among the commands.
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
            // The way out for the swallowed case, where neither key closes the dialog. It is
            // posted last, so that both keys are handled before it.
            PostMessageW(d.control(kIdUpdateLog), BM_CLICK, 0, 0);
        };
        main.onCommand = [&](TestDialog& d, int id) {
            if (id == kIdUpdateLog)
                d.window().EndDialog(DialogResult::Ok);
        };
        platform.RunModal(main, nullptr);
        // Two entries for four posted messages: key presses reach PreTranslateMessage, releases do
        // not.
        EXPECT_EQ(main.keys, (std::vector<int>{kKeyEnter, kKeyEscape}));
        EXPECT_EQ(main.commands, c.commands);
        EXPECT_EQ(main.cancels, c.cancels);
    }
}

// The dialog's handler must see the End key while the caret is still where it was, and the field
// must move it afterwards. The caret is read at both moments: in `onKey`, and in the command that
// follows the key in the queue.
TEST_F(Win32PlatformTest, EndRunsFirstAndThenMovesTheCaret)
{
    DWORD caretAtEnd = 0;
    // Starts at a value the caret cannot have in a text of seven characters, so the 0 expected
    // below must have been read in the handler.
    DWORD caretInHandler = 99;
    TestDialog main(kMainDialogTemplate);
    main.onInit = [&](TestDialog& d) {
        d.window().SetFieldText(kIdBackupPath, "log.bak");
        const HWND field = d.control(kIdBackupPath);
        SetFocus(field);
        // Puts the caret at the start, wherever SetFieldText left it, so that End has a distance
        // to go.
        SendMessageW(field, EM_SETSEL, 0, 0);
        PostKey(field, VK_END);
        PostMessageW(d.control(kIdUpdateLog), BM_CLICK, 0, 0);
    };
    main.onKey = [&](int key) {
        if (key == kKeyEnd) {
            SendMessageW(main.control(kIdBackupPath), EM_GETSEL,
                         reinterpret_cast<WPARAM>(&caretInHandler), 0);
        }
        // Passing the key on is what lets the field act on it; swallowed, End would leave the
        // caret at 0.
        return KeyRoute::PassOn;
    };
    main.onCommand = [&](TestDialog& d, int) {
        SendMessageW(d.control(kIdBackupPath), EM_GETSEL, reinterpret_cast<WPARAM>(&caretAtEnd), 0);
        d.window().EndDialog(DialogResult::Ok);
    };
    platform.RunModal(main, nullptr);
    EXPECT_EQ(main.keys, std::vector<int>{kKeyEnd});
    EXPECT_EQ(caretInHandler, 0u);
    // "log.bak" has 7 characters, so the caret behind the last one is at 7.
    EXPECT_EQ(caretAtEnd, 7u);
}

// Opens a second dialog from the first one's OnInitDialog and looks at the first from inside the
// second and again after it. The flags start at the opposite of what is expected, so a handler
// that does not run fails the test.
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
        // No owner is given here on purpose: the platform has to find the main window by itself.
        // The call returns once the inner dialog has ended, and by then the owner must take input
        // again.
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
    // A tooltip is a top-level window, not a child of the dialog, so it is looked for among the
    // thread's windows by its class and its owner. The callback captures nothing, as Windows needs
    // a plain function pointer, and so gets `search` through lParam.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM lParam) -> BOOL {
            auto* s = reinterpret_cast<Search*>(lParam);
            wchar_t name[64] = {};
            GetClassNameW(window, name, 64);
            if (std::wstring(name) == TOOLTIPS_CLASSW && GetWindow(window, GW_OWNER) == s->owner) {
                s->found = window;
                // FALSE ends the enumeration at the first match; with no match `found` stays null.
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Asks the tooltip control for the text it holds for `field`. A tool is known by its window and id
// together: here the dialog, and the field's own handle as the id. Both must be as the platform
// registered them.
std::wstring TipText(HWND tips, HWND dialog, HWND field)
{
    // Filled with zeros, so that a tool the control does not know gives an empty string.
    // TTM_GETTEXTW takes the room in characters, not bytes.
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
    // The click is posted so that the field is filled in `onCommand`, with the dialog already
    // running, and not while it initialises.
    main.onInit = [&](TestDialog& d) { PostMessageW(d.control(kIdUpdateLog), BM_CLICK, 0, 0); };
    main.onCommand = [&](TestDialog& d, int) {
        d.window().SetFieldText(kIdLogPath, path);
        const HWND field = d.field(kIdLogPath);
        // Start and end both at the length of the text mean a caret behind the last character with
        // nothing selected. The length is that of the wide text, since edit fields count UTF-16
        // units and not UTF-8 bytes.
        SendMessageW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        // For a single-line edit field this message gives the index of the first visible
        // character, so anything above 0 means that the text is scrolled.
        firstVisible = SendMessageW(field, EM_GETFIRSTVISIBLELINE, 0, 0);
        const HWND tips = TipsOf(d.handle());
        haveTips = tips != nullptr;
        if (tips) {
            tip = TipText(tips, d.handle(), field);
            // Typed over the whole text, a key at a time.
            SendMessageW(field, EM_SETSEL, 0, -1);
            // The first character replaces the selected path and the others are added behind it.
            // Going through WM_CHAR makes the field change as it does under the user's hands,
            // without a call of SetFieldText that could renew the tooltip.
            for (const wchar_t c : std::wstring(L"typed.html"))
                SendMessageW(field, WM_CHAR, c, 1);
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

// A field made wide enough for its path shows all of it; made narrow again, its end.
TEST_F(Win32PlatformTest, AWideEnoughPathFieldShowsTheWholePath)
{
    // The text is set once, while the window has its first size. What the field shows later comes
    // from the resizing alone: scrolled, then whole from index 0, then scrolled again.
    const std::string path =
        "C:\\とても長いフォルダーの名前\\さらに長いフォルダーの名前\\過去ログ.html";
    LRESULT narrow = 0, wide = 0, narrowAgain = 0;
    TestDialog main(kMainDialogTemplate);
    main.onInit = [&](TestDialog& d) { PostMessageW(d.control(kIdUpdateLog), BM_CLICK, 0, 0); };
    main.onCommand = [&](TestDialog& d, int) {
        const HWND field = d.field(kIdLogPath);
        const auto firstVisible = [&] { return SendMessageW(field, EM_GETFIRSTVISIBLELINE, 0, 0); };
        RECT frame;
        GetWindowRect(d.handle(), &frame);
        const int width = frame.right - frame.left;
        const int height = frame.bottom - frame.top;
        d.window().SetFieldText(kIdLogPath, path);
        narrow = firstVisible();
        // SWP_NOMOVE makes the two zeros before the size count for nothing. SetWindowPos returns
        // after the window has handled its new size, so the field can be asked at once.
        SetWindowPos(d.handle(), nullptr, 0, 0, width + 1200, height, SWP_NOMOVE | SWP_NOZORDER);
        wide = firstVisible();
        SetWindowPos(d.handle(), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
        narrowAgain = firstVisible();
        d.window().EndDialog(DialogResult::Ok);
    };
    platform.RunModal(main, nullptr);
    EXPECT_GT(narrow, 0) << "too long for the field: its end shows";
    EXPECT_EQ(wide, 0) << "the whole path fits";
    EXPECT_GT(narrowAgain, 0);
}

// The version box, from the main window's system menu; the base-log dialog has none.
HWND g_aboutOwner = nullptr;
// Empty until the box has been seen, which is how the timer procedure knows whether to go on
// looking. It is global, like the owner, because a timer procedure is given no pointer to the
// test's own data.
std::wstring g_aboutText;
// Called by whichever message loop of the thread is running, also the message box's own, so it can
// close a box that keeps the dialog waiting. It notes the box's text, presses OK, and then has the
// main window end.
void CALLBACK CloseTheBox(HWND, UINT, UINT_PTR timer, DWORD)
{
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM) -> BOOL {
            wchar_t name[16] = {};
            GetClassNameW(window, name, 16);
            // Message boxes and dialogs share the class #32770, so the main window has to be left
            // out by its handle. A box that is not yet visible is passed over too, and found at a
            // later tick.
            if (window == g_aboutOwner || std::wstring(name) != L"#32770" ||
                !IsWindowVisible(window))
                return TRUE;
            wchar_t text[256] = {};
            // 0xFFFF is the id of the text in a system message box.
            GetDlgItemTextW(window, 0xFFFF, text, 256);
            g_aboutText = text;
            PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(window, IDOK)));
            return FALSE;
        },
        0);
    // With no box found yet the timer stays, and the next tick looks again. Once one is found the
    // timer goes, and the click makes the main window's command handler end the dialog; it is
    // posted after the OK, so the box is answered first.
    if (!g_aboutText.empty()) {
        KillTimer(nullptr, timer);
        PostMessageW(GetDlgItem(g_aboutOwner, kIdUpdateLog), BM_CLICK, 0, 0);
    }
}

// Gives an empty string when the menu has no entry with that id: GetMenuStringW then copies
// nothing and the buffer is zeroed beforehand.
std::wstring MenuText(HMENU menu, UINT id)
{
    wchar_t text[128] = {};
    GetMenuStringW(menu, id, text, 128, MF_BYCOMMAND);
    return text;
}

TEST_F(Win32PlatformTest, TheSystemMenuOfTheMainWindowShowsTheVersion)
{
    // The text "<not run>" keeps an empty answer honest: `baseLogEntry` becomes empty only if the
    // dialog ran and its menu had no such entry.
    std::wstring entry, baseLogEntry = L"<not run>";
    TestDialog baseLog(kBaseLogDialogTemplate);
    baseLog.onInit = [&](TestDialog& d) {
        // With FALSE, GetSystemMenu gives the window's own copy of the menu with what was added to
        // it; TRUE would put back the standard one.
        baseLogEntry = MenuText(GetSystemMenu(d.handle(), FALSE), kIdmAbout);
        d.window().EndDialog(DialogResult::Ok);
    };
    platform.RunModal(baseLog, nullptr);
    TestDialog main(kMainDialogTemplate);
    main.onInit = [&](TestDialog& d) {
        // The handle must be known and the text cleared before the first tick, or the main window
        // could be taken for the box, or an earlier text end the search at once.
        g_aboutOwner = d.handle();
        g_aboutText.clear();
        entry = MenuText(GetSystemMenu(d.handle(), FALSE), kIdmAbout);
        PostMessageW(d.handle(), WM_SYSCOMMAND, kIdmAbout, 0);
        // A timer without a window gets an id from Windows, which is why CloseTheBox ends it by
        // the id it is handed. It ticks every 50 ms until then.
        SetTimer(nullptr, 0, 50, CloseTheBox);
    };
    main.onCommand = [&](TestDialog& d, int) { d.window().EndDialog(DialogResult::Ok); };
    platform.RunModal(main, nullptr);
    EXPECT_EQ(entry, WideForDisplay(kVersionMenuEntry));
    EXPECT_EQ(baseLogEntry, L"");
    EXPECT_EQ(g_aboutText, WideForDisplay(std::string(kVersionBoxStart) + TARVOLI_VERSION_TEXT));
    EXPECT_NE(g_aboutText.find(WideForDisplay(TARVOLI_VERSION_TEXT)), std::wstring::npos);
}

TEST_F(Win32PlatformTest, FieldsAndListsSpeakUtf8)
{
    std::string field;
    std::vector<int> selections;
    TestDialog dialog(kBaseLogDialogTemplate);
    dialog.onInit = [&](TestDialog& d) {
        Window& w = d.window();
        // In Shift-JIS the second byte of 表 is 0x5C, the backslash. A path that went through that
        // encoding byte by byte would be cut there, so this name shows that the text stays whole.
        w.SetFieldText(kIdSourcePath, "C:\\ログ\\表.html");
        field = w.FieldText(kIdSourcePath);
        w.AddListEntry(kIdProfileList, "サンプル");
        w.AddListEntry(kIdProfileList, "ソ表");
        w.SelectListEntry(kIdProfileList, 1);
        selections.push_back(w.ListSelection(kIdProfileList));
        // The list has two entries, so index 2 is past the end and must leave nothing selected,
        // which reads as -1.
        w.SelectListEntry(kIdProfileList, 2);
        selections.push_back(w.ListSelection(kIdProfileList));
        // Selects an entry before the list is emptied, so that the last -1 comes from ResetList
        // and not from the failed selection above.
        w.SelectListEntry(kIdProfileList, 0);
        w.ResetList(kIdProfileList);
        selections.push_back(w.ListSelection(kIdProfileList));
        w.EndDialog(DialogResult::Ok);
    };
    platform.RunModal(dialog, nullptr);
    EXPECT_EQ(field, "C:\\ログ\\表.html");
    EXPECT_EQ(selections, (std::vector<int>{1, -1, -1}));
}

// "b" is added before "a", so a list box that sorts its entries would give them back the other way
// round.
TEST_F(Win32PlatformTest, ListEntriesStandInTheOrderAdded)
{
    std::vector<std::wstring> entries;
    TestDialog dialog(kBaseLogDialogTemplate);
    dialog.onInit = [&](TestDialog& d) {
        for (const char* name : {"b", "a", "ソ表"})
            d.window().AddListEntry(kIdProfileList, name);
        const HWND list = d.control(kIdProfileList);
        for (LRESULT i = 0; i < SendMessageW(list, LB_GETCOUNT, 0, 0); ++i) {
            // LB_GETTEXT is not told how large the buffer is, so the names used here must stay
            // below 64 characters.
            wchar_t entry[64] = {};
            SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(entry));
            entries.emplace_back(entry);
        }
        d.window().EndDialog(DialogResult::Ok);
    };
    platform.RunModal(dialog, nullptr);
    EXPECT_EQ(entries, (std::vector<std::wstring>{L"b", L"a", L"ソ表"}));
}

// Both characters have 0x5C as their second byte: 83 5C is ソ and 95 5C is 表. Decoded as pairs the
// four bytes give two characters and no backslash, and the ASCII behind them is unchanged.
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
    // A plain name goes behind the log's last separator of either kind: "C:/logs/log.html" with
    // "old\\log.bak" gives "C:/logs/old\\log.bak", separators kept as written. A backup that
    // starts with a drive or a separator stays as it is, and so does one whose log has no folder.
    // An empty name stays empty and does not become the folder.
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
    // The current folder belongs to the whole process, so it is noted here and put back after the
    // last case for the tests that follow.
    wchar_t previous[MAX_PATH];
    ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, previous), 0u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set to a folder that is not the log's, so that a name resolved against the current
        // folder would come out differently.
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
    // "utf-8 that fits" is read as UTF-8 but written back in code page 932. In "mixed" the single
    // 한 does not fit, so the whole line stays UTF-8. A lone 0x81 is half a character in code page
    // 932 and invalid in UTF-8, so "neither" keeps its bytes both ways.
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
        // Writes the folder that was just read and not the expected one, so the case follows a
        // line through loading and saving.
        EXPECT_EQ(platform.FolderForSettings(folder), c.storedAgain);
    }
}

// The failure says that the browser did not start, and why, by what the shell gave back.
TEST_F(Win32PlatformTest, ViewFailuresSayWhyTheShellFailed)
{
    // The results are those of ShellExecute, where a value of 32 or less is a failure and 0 means
    // too little memory. Both association errors give the same sentence. A code without a sentence
    // of its own is named by its number, as SE_ERR_DDEFAIL, which is 29.
    const struct {
        INT_PTR result;
        std::string reason;
    } cases[] = {
        {SE_ERR_NOASSOC, "この種類のファイルを開くプログラムが登録されていません。"},
        {SE_ERR_ASSOCINCOMPLETE, "この種類のファイルを開くプログラムが登録されていません。"},
        {SE_ERR_ACCESSDENIED, "ファイルを開くことが許されていません。"},
        {ERROR_FILE_NOT_FOUND, "このファイルに登録されたプログラムが見つかりません。"},
        {0, "メモリーが足りません。"},
        {SE_ERR_DDEFAIL, "シェルがエラー 29 を返しました。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        // The platform keeps the failure until it is asked for the message. All cases use the same
        // platform, so each result must also replace the one before.
        platform.TellShellFailure(c.result);
        EXPECT_EQ(platform.OpenerFailureMessage(), "ブラウザーを起動できません。\n" + c.reason);
    }
}

// The caption buttons are drawn with Marlett; without it they show as letters.
TEST_F(Win32PlatformTest, TheCaptionButtonsFontIsThere)
{
    // DEFAULT_CHARSET makes the enumeration go by the face name in any character set, which
    // matters for a symbol font such as Marlett.
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    wcscpy(wanted.lfFaceName, L"Marlett");
    bool found = false;
    const HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(
        screen, &wanted,
        [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM lParam) -> int {
            *reinterpret_cast<bool*>(lParam) = true;
            // The callback is reached only when a font of that name exists, so one call is the
            // answer and 0 ends the enumeration.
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
    // The two characters after the drive letter, as in "C:\\", show a full path and not a bare
    // file name or a relative one.
    EXPECT_EQ(path.substr(1, 2), ":\\") << path;
    EXPECT_EQ(platform.Folders().PathSeparators(), "\\/");
}

// The control's rectangle in its parent's client area, so that places taken before and after a
// resize can be compared. MapWindowPoints treats the rectangle as two points, hence the 2.
RECT PlaceOf(HWND control)
{
    RECT at;
    GetWindowRect(control, &at);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&at), 2);
    return at;
}

// A wider and taller window widens the fields and the list, keeps the buttons at the right
// and the base-log dialog's buttons at the bottom, and is never dragged below its first size.
TEST_F(Win32PlatformTest, ControlsFollowTheWindowsSize)
{
    struct Case {
        const DialogTemplate* form;
        int field;
        int rightButton;
        int growing;  // grows in height as well, when it is the list
    };
    // The main window's last control is a field, which grows in width alone. The base-log dialog's
    // is the list, which takes the added height as well and pushes the buttons down.
    const Case cases[] = {{&kMainDialogTemplate, kIdLogPath, kIdViewLog, kIdBackupPath},
                          {&kBaseLogDialogTemplate, kIdBaseLogPath, kIdCancel, kIdProfileList}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form->resourceId);
        TestDialog dialog(*c.form);
        struct Places {
            RECT field, button, growing;
        };
        // Called before and after the resize with the same controls, so each expectation below
        // compares one control with itself.
        const auto placesOf = [&](TestDialog& d) {
            return Places{PlaceOf(d.control(c.field)), PlaceOf(d.control(c.rightButton)),
                          PlaceOf(d.control(c.growing))};
        };
        Places before{}, after{};
        SIZE first{}, least{};
        SIZE grown{};  // of the client area, which the frame may take a little of
        LONG style = 0;
        dialog.onInit = [&](TestDialog& d) {
            style = GetWindowLongW(d.handle(), GWL_STYLE);
            RECT frame;
            GetWindowRect(d.handle(), &frame);
            first = {frame.right - frame.left, frame.bottom - frame.top};
            before = placesOf(d);
            RECT client;
            GetClientRect(d.handle(), &client);
            SetWindowPos(d.handle(), nullptr, 0, 0, first.cx + 300, first.cy + 100,
                         SWP_NOMOVE | SWP_NOZORDER);
            RECT clientAfter;
            GetClientRect(d.handle(), &clientAfter);
            // Measured instead of taken as 300 by 100, since the frame may take part of the added
            // size; the controls follow the client area.
            grown = {clientAfter.right - client.right, clientAfter.bottom - client.bottom};
            after = placesOf(d);
            MINMAXINFO limits{};
            // Windows sends this message to learn the limits before the user drags the border.
            // Sent here by hand with a zeroed structure, it brings back what the window itself
            // puts in, which must be its first outer size.
            SendMessageW(d.handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
            least = {limits.ptMinTrackSize.x, limits.ptMinTrackSize.y};
            d.window().EndDialog(DialogResult::Ok);
        };
        platform.RunModal(dialog, nullptr);
        EXPECT_GT(grown.cx, 250);
        EXPECT_GT(grown.cy, 50);
        EXPECT_EQ(after.field.left, before.field.left);
        EXPECT_EQ(after.field.top, before.field.top);
        // If the client area grew by 300 by 100, the field's right edge moves by 300 while its
        // left edge stays, and the button moves by 300 and keeps its width. The bottom of the list
        // and the top of the button move by 100 in the base-log dialog and by 0 in the main
        // window.
        EXPECT_EQ(after.field.right, before.field.right + grown.cx);
        EXPECT_EQ(after.button.left, before.button.left + grown.cx);
        EXPECT_EQ(after.button.right - after.button.left, before.button.right - before.button.left);
        EXPECT_EQ(after.growing.right, before.growing.right + grown.cx);
        const bool list = c.growing == kIdProfileList;
        EXPECT_EQ(after.growing.bottom, before.growing.bottom + (list ? grown.cy : 0));
        EXPECT_EQ(after.button.top, before.button.top + (list ? grown.cy : 0));
        EXPECT_EQ(least.cx, first.cx);
        EXPECT_EQ(least.cy, first.cy);
        EXPECT_TRUE(style & WS_THICKFRAME);
        // Each window can be sized by its border, but the maximise box must be there exactly when
        // the template asks for it.
        EXPECT_EQ((style & WS_MAXIMIZEBOX) != 0, (c.form->windowStyle & kMaximizeBox) != 0);
    }
}

// Files dropped as Explorer drops them: the field under the point, or none.
HGLOBAL DropOf(POINT at, const std::vector<std::wstring>& paths)
{
    // The paths as one block, each closed by a null character and the whole by one more: "a" and
    // "b" become a, 0, b, 0, 0. Without the last null a reader would not know where the list ends.
    std::wstring list;
    for (const std::wstring& path : paths)
        list += path + L'\0';
    list += L'\0';
    const std::size_t bytes = sizeof(DROPFILES) + list.size() * sizeof(wchar_t);
    // Room for the header and the list together, movable and zeroed, as GHND asks. The block is
    // handed over with WM_DROPFILES, whose receiver by convention frees it with DragFinish, so the
    // test does not.
    const HGLOBAL memory = GlobalAlloc(GHND, bytes);
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    // The distance in bytes from the start of the header to the first path, which is why the list
    // is copied to exactly that place.
    drop->pFiles = sizeof(DROPFILES);
    drop->pt = at;
    // FALSE says that the point is in the window's client area, which is how PlaceOf measures the
    // controls. fWide then marks the paths as UTF-16.
    drop->fNC = FALSE;
    drop->fWide = TRUE;
    std::memcpy(reinterpret_cast<BYTE*>(drop) + sizeof(DROPFILES), list.data(),
                list.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    return memory;
}

TEST_F(Win32PlatformTest, DroppedFilesReachTheDialogWithTheFieldUnderThem)
{
    TestDialog main(kMainDialogTemplate);
    main.onInit = [&](TestDialog& d) {
        EXPECT_TRUE(GetWindowLongW(d.handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
        // One drop lands on a path field and one on a button. For the field the dialog gets the
        // field's id; for the button, which takes no path, it gets kIdStatic, here meaning no
        // field.
        for (const int on : {kIdLogPath, kIdUpdateLog}) {
            const RECT at = PlaceOf(d.control(on));
            const POINT centre{(at.left + at.right) / 2, (at.top + at.bottom) / 2};
            // Sent and not posted, so that both drops have been handled before EndDialog is
            // called.
            SendMessageW(d.handle(), WM_DROPFILES,
                         reinterpret_cast<WPARAM>(DropOf(
                             centre, {L"C:\\\x8868\\page 1.html", L"C:\\\x8868\\page2.html"})),
                         0);
        }
        d.window().EndDialog(DialogResult::Ok);
    };
    platform.RunModal(main, nullptr);
    // The three bytes are 表 in UTF-8, the U+8868 of the dropped names. The space in the first name
    // shows that the paths are parted at the null characters alone.
    const std::vector<std::string> paths{"C:\\\xE8\xA1\xA8\\page 1.html",
                                         "C:\\\xE8\xA1\xA8\\page2.html"};
    ASSERT_EQ(main.drops.size(), 2u);
    EXPECT_EQ(main.drops[0], std::make_pair(kIdLogPath, paths));
    EXPECT_EQ(main.drops[1], std::make_pair(kIdStatic, paths));
}

// Follows the Tab key from the first control until it comes round again. The limit of 50 ends the
// walk should the ring never lead back to the first control, and a null answer ends it as well.
std::vector<int> TabOrderOf(HWND dialog)
{
    std::vector<int> ids;
    const HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    HWND at = first;
    do {
        ids.push_back(GetDlgCtrlID(at));
        at = GetNextDlgTabItem(dialog, at, FALSE);
    } while (at && at != first && ids.size() < 50);
    return ids;
}

TEST_F(Win32PlatformTest, TabFollowsTheLayout)
{
    std::vector<int> mainOrder, baseLogOrder;
    TestDialog main(kMainDialogTemplate);
    main.onInit = [&](TestDialog& d) {
        mainOrder = TabOrderOf(d.handle());
        d.window().EndDialog(DialogResult::Ok);
    };
    platform.RunModal(main, nullptr);
    TestDialog baseLog(kBaseLogDialogTemplate);
    baseLog.onInit = [&](TestDialog& d) {
        baseLogOrder = TabOrderOf(d.handle());
        d.window().EndDialog(DialogResult::Ok);
    };
    platform.RunModal(baseLog, nullptr);
    EXPECT_EQ(mainOrder, (std::vector<int>{kIdAdditionsPath, kIdBrowseAdditions, kIdViewAdditions,
                                           kIdLogPath, kIdBrowseLog, kIdViewLog, kIdBackupPath,
                                           kIdKeptBackups, kIdPreviewUpdate, kIdUpdateLog, kIdOk,
                                           kIdOpenBaseLogDlg, kIdUndoLog}));
    EXPECT_EQ(baseLogOrder,
              (std::vector<int>{kIdSourcePath, kIdBrowseSource, kIdBaseLogPath, kIdBrowseBaseLog,
                                kIdProfileList, kIdSuggestProfile, kIdStopReading, kIdOk,
                                kIdChangeProfileFile, kIdCancel}));
}

// A read that notes the threads it ran on.
class ProbeRead : public BackgroundRead {
public:
    // Runs on the read's own thread. It notes the thread and sends one progress text, which must
    // arrive in OnProgress on the window's thread.
    void Run(ReadControl& control) override
    {
        runOn = GetCurrentThreadId();
        control.Progress("half way");
    }
    void OnProgress(const std::string& text) override
    {
        progress.push_back(text);
        progressOn = GetCurrentThreadId();
    }
    void OnDone() override
    {
        doneOn = GetCurrentThreadId();
        if (onDone)
            onDone();
    }

    // Atomic because the read's thread writes it and the test's thread reads it. The other fields
    // are plain, as they are to be touched on the window's thread alone. An id of 0 means that the
    // step did not happen, since no thread has that id.
    std::atomic<DWORD> runOn{0};
    DWORD progressOn = 0;
    DWORD doneOn = 0;
    std::vector<std::string> progress;
    std::function<void()> onDone;
};

// A read runs on a thread of its own while the window runs; its progress and its end come
// back on the window's thread. One replaced by another before it ended never does.
TEST_F(Win32PlatformTest, AReadOffTheWindowsThreadEndsOnIt)
{
    auto replaced = std::make_shared<ProbeRead>();
    auto read = std::make_shared<ProbeRead>();
    TestDialog d(kBaseLogDialogTemplate);
    // The first read is replaced straight away by the second. It may or may not have begun running
    // by then, so its `runOn` is not checked, only that neither its progress nor its end arrived.
    d.onInit = [&](TestDialog& dialog) {
        dialog.window().StartRead(replaced);
        // Set before the read starts, as the read may finish at any time after that. It is the
        // only thing here that ends the dialog with Ok, so the result of RunModal also shows that
        // OnDone came.
        read->onDone = [&dialog] { dialog.window().EndDialog(DialogResult::Ok); };
        dialog.window().StartRead(read);
    };
    EXPECT_EQ(platform.RunModal(d, nullptr), DialogResult::Ok);
    const DWORD windowThread = GetCurrentThreadId();
    EXPECT_NE(read->runOn.load(), 0u);
    EXPECT_NE(read->runOn.load(), windowThread);
    EXPECT_EQ(read->progress, std::vector<std::string>{"half way"});
    EXPECT_EQ(read->progressOn, windowThread);
    EXPECT_EQ(read->doneOn, windowThread);
    EXPECT_EQ(replaced->doneOn, 0u);
    EXPECT_TRUE(replaced->progress.empty());
}

// Alt and a label's letter take the focus to its field; a button's letter presses it.
TEST_F(Win32PlatformTest, AccessKeysReachTheirControls)
{
    std::vector<int> focusedAt;
    TestDialog main(kMainDialogTemplate);
    main.onInit = [&](TestDialog& d) {
        const HWND start = d.control(kIdAdditionsPath);
        SetFocus(start);
        // Each letter is followed by F5, whose handler notes where the focus is by then. The
        // letters l, b and a lead to the log, backup and additions fields; the last is the field
        // the test began in, so the focus must come back from elsewhere.
        for (const wchar_t letter : {L'l', L'b', L'a'}) {
            // Bit 29 says that Alt is held, which makes the dialog take the letter for an access
            // key.
            PostMessageW(start, WM_SYSCHAR, letter, static_cast<LPARAM>(1u << 29));
            // A key the dialog ignores, to see where the focus went.
            PostKey(start, VK_F5);
        }
        // The letter of a button: it gives the command kIdOk, which ends the dialog. The letters
        // before it must give no command at all.
        PostMessageW(start, WM_SYSCHAR, L'x', static_cast<LPARAM>(1u << 29));
    };
    main.onKey = [&](int key) {
        if (key == VK_F5)
            focusedAt.push_back(GetDlgCtrlID(GetFocus()));
        return KeyRoute::PassOn;
    };
    main.onCommand = [](TestDialog& d, int id) {
        if (id == kIdOk)
            d.window().EndDialog(DialogResult::Ok);
    };
    platform.RunModal(main, nullptr);
    EXPECT_EQ(focusedAt, (std::vector<int>{kIdLogPath, kIdBackupPath, kIdAdditionsPath}));
    EXPECT_EQ(main.commands, std::vector<int>{kIdOk});
}

// Set when the dialog initialises and read by the timer procedure, which can be given no data of
// its own. `g_findings` is shared the same way and stays empty until the question has been seen.
HWND g_suggesting = nullptr;
std::wstring g_findings;

// The base-log dialog with its 掲示板情報を作る pressed once it is shown.
class SuggestingBaseLogDlg : public CBaseLogDlg {
public:
    using CBaseLogDlg::CBaseLogDlg;
    bool OnInitDialog() override
    {
        // The base class sets the dialog up first; only then is the page put into its field and
        // the button pressed. The click is posted, so the work begins once the dialog's loop runs.
        const bool focus = CBaseLogDlg::OnInitDialog();
        g_suggesting = dynamic_cast<Win32Window&>(window()).handle();
        window().SetFieldText(kIdSourcePath, page);
        PostMessageW(GetDlgItem(g_suggesting, kIdSuggestProfile), BM_CLICK, 0, 0);
        return focus;
    }
    std::string page;
};

// On the window's thread: once a box of that thread is up, notes its text, declines it and
// closes the dialog.
void CALLBACK DeclineTheFindings(HWND, UINT, UINT_PTR timer, DWORD)
{
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM) -> BOOL {
            wchar_t name[16] = {};
            GetClassNameW(window, name, 16);
            if (window == g_suggesting || std::wstring(name) != L"#32770" ||
                !IsWindowVisible(window))
                return TRUE;
            // Larger than the buffer for the version box, as the findings come before the question
            // in the same text.
            std::vector<wchar_t> text(8192);
            GetDlgItemTextW(window, 0xFFFF, text.data(), static_cast<int>(text.size()));
            g_findings = text.data();
            // Answers no, which must leave the folder without a new profile file.
            PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(window, IDNO)));
            return FALSE;
        },
        0);
    // Until the box has come up the timer keeps ticking. Afterwards the cancel button is pressed,
    // and that gives the Cancel RunModal is expected to return.
    if (!g_findings.empty()) {
        KillTimer(nullptr, timer);
        PostMessageW(GetDlgItem(g_suggesting, kIdCancel), BM_CLICK, 0, 0);
    }
}

// 掲示板情報を作る makes the profile off the window's thread and asks about what it finds
// back on that thread, in a box of the window's; いいえ there writes nothing.
TEST_F(Win32PlatformTest, AMadeProfileIsAskedAboutOnTheWindowsThread)
{
    testing::TempDir files;
    testing::WriteBytes(files.File("bbs.tvl"), testing::ProfileFileOf({"Alpha"}));
    testing::WriteBytes(files.File("page.html"), testing::BoardPage(10, 1));
    const std::unique_ptr<FileSystem> fs = MakeSystemFileSystem();
    SuggestingBaseLogDlg dialog(platform, *fs, files.File("bbs.tvl"));
    dialog.page = files.File("page.html");
    // The text doubles as the sign that the box was seen, so one left from before would stop the
    // timer at its first tick.
    g_findings.clear();
    SetTimer(nullptr, 0, 20, DeclineTheFindings);
    EXPECT_EQ(platform.RunModal(dialog, nullptr), DialogResult::Cancel);
    const std::wstring ask = WideForDisplay(kAskSaveSuggestedProfile);
    // Guards the subtraction below: with a text shorter than the question the unsigned difference
    // would wrap round and substr would throw.
    ASSERT_GE(g_findings.size(), ask.size());
    EXPECT_EQ(g_findings.substr(g_findings.size() - ask.size()), ask);
    EXPECT_NE(g_findings.find(WideForDisplay(": 記事 10 件")), std::wstring::npos);
    // The answer was no, so the suggested profile must not have been saved beside the page.
    EXPECT_FALSE(testing::Exists(files.File("board.tvl")));
}

// The main window of a portable copy, which chooses the log field's entries with the Down
// key as the user would, and leaves with 終了 after the last.
class ChoosingMainDlg : public CTarvoliDlg {
public:
    using CTarvoliDlg::CTarvoliDlg;
    bool OnInitDialog() override
    {
        // The base class fills the field and its list from the settings, so the count and the
        // starting text are taken after it and before any key.
        const bool focus = CTarvoliDlg::OnInitDialog();
        const HWND main = dynamic_cast<Win32Window&>(window()).handle();
        const HWND edit = Win32Window::EditOf(GetDlgItem(main, kIdLogPath));
        entries = static_cast<int>(SendMessageW(GetDlgItem(main, kIdLogPath), CB_GETCOUNT, 0, 0));
        fieldAtStart = window().FieldText(kIdLogPath);
        SetFocus(edit);
        for (int i = 0; i < downs; ++i)
            PostKey(edit, VK_DOWN);
        // Posted behind the Down keys, so the dialog is left only after the last choice has been
        // handled.
        PostMessageW(GetDlgItem(main, kIdOk), BM_CLICK, 0, 0);
        return focus;
    }
    // The field's text is noted before the base class acts on the choice, and the backup's after
    // it, since naming the backup is the base class's part.
    void OnFieldChoice(int controlId) override
    {
        chosen.push_back(window().FieldText(controlId));
        CTarvoliDlg::OnFieldChoice(controlId);
        backups.push_back(window().FieldText(kIdBackupPath));
    }
    int downs = 0;
    int entries = -1;
    std::string fieldAtStart;
    std::vector<std::string> chosen;
    std::vector<std::string> backups;
};

// The recent logs are the log field's drop-down; choosing one puts it into the field, names
// its backup, and brings back its page folder (line 1 once saved) and profile file (line 8).
TEST(Win32RecentLogs, ARecentLogIsChosenInTheLogFieldsDropDown)
{
    testing::TempDir files;
    testing::WriteBytes(files.File("bbs.tvl"), testing::ProfileFileOf({"Alpha"}));
    testing::WriteBytes(files.File("b.tvl"), testing::ProfileFileOf({"Beta"}));
    // Lines 1 to 9, then a.html with its page folder and bbs.tvl, b.html with b.tvl.
    const std::string recent =
        "logs\\a.html\r\npages\\a\r\n\r\nlogs\\b.html\r\npages\\b\r\nb.tvl\r\n";
    const std::string settings = "\r\n\r\n\r\n\r\nlog.bak\r\n\r\n\r\n\r\n\r\n" + recent;
    const std::unique_ptr<FileSystem> fs = MakeSystemFileSystem();
    const struct {
        const char* name;
        int downs;
        std::vector<std::string> chosen;
        std::string saved;
    } cases[] = {
        {"none chosen", 0, {}, "\r\n\r\n\r\n\r\nlog.bak\r\n\r\n\r\n\r\n\r\n" + recent},
        {"the second",
         2,
         {files.File("logs\\a.html"), files.File("logs\\b.html")},
         files.File("pages\\b") + "\r\n\r\n\r\nlogs\\b.html\r\nb.bak\r\n\r\n\r\nb.tvl\r\n\r\n" +
             recent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each case, because leaving the dialog saves the settings over it. The
        // file beside the program also marks the copy as portable.
        testing::WriteBytes(files.File("tarvoli.ini"), settings);
        Win32Platform portable{GetModuleHandleW(nullptr), files.File("Tarvoli.exe")};
        ChoosingMainDlg main(portable, *fs);
        main.downs = c.downs;
        portable.RunModal(main, nullptr);
        EXPECT_EQ(main.entries, 2);
        EXPECT_EQ(main.fieldAtStart, "");
        EXPECT_EQ(main.chosen, c.chosen);
        // With nothing chosen `backups` is empty, and back() on an empty vector is undefined.
        if (!c.chosen.empty()) {
            EXPECT_EQ(main.backups.back(), "b.bak");
        }
        EXPECT_EQ(testing::Bytes(files.File("tarvoli.ini")), c.saved);
    }
}

// What SetFieldChoices offers stands in the list in its order, replaces what stood there,
// and leaves the field's text as it was; the list is wide enough for each path.
TEST_F(Win32PlatformTest, TheLogFieldOffersItsChoicesInADropDown)
{
    std::vector<std::vector<std::wstring>> lists;
    std::string field;
    LONG fieldWidth = 0;
    LRESULT shortWidth = 0, longWidth = 0;
    TestDialog main(kMainDialogTemplate);
    main.onInit = [&](TestDialog& d) {
        const HWND combo = d.control(kIdLogPath);
        const auto entries = [&] {
            std::vector<std::wstring> list;
            for (LRESULT i = 0; i < SendMessageW(combo, CB_GETCOUNT, 0, 0); ++i) {
                // CB_GETLBTEXT is not told the buffer's size, so the entries read here must be
                // short. The path of over 200 characters further down is offered after the last
                // reading of the list.
                wchar_t entry[64] = {};
                SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i),
                             reinterpret_cast<LPARAM>(entry));
                list.emplace_back(entry);
            }
            return list;
        };
        // A text that is in neither list, so that a field filled from its choices would show.
        d.window().SetFieldText(kIdLogPath, "C:\\typed.html");
        d.window().SetFieldChoices(kIdLogPath, {"C:\\b.html", "C:\\ログ\\a.html"});
        lists.push_back(entries());
        d.window().SetFieldChoices(kIdLogPath, {"C:\\c.html"});
        lists.push_back(entries());
        field = d.window().FieldText(kIdLogPath);
        RECT box{};
        GetWindowRect(combo, &box);
        fieldWidth = box.right - box.left;
        shortWidth = SendMessageW(combo, CB_GETDROPPEDWIDTH, 0, 0);
        // A path of 203 characters, far wider than the field, for which the list has to open wider
        // than the field itself.
        d.window().SetFieldChoices(kIdLogPath, {"C:\\c.html", "C:\\" + std::string(200, 'x')});
        longWidth = SendMessageW(combo, CB_GETDROPPEDWIDTH, 0, 0);
        d.window().EndDialog(DialogResult::Ok);
    };
    platform.RunModal(main, nullptr);
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0], (std::vector<std::wstring>{L"C:\\b.html", L"C:\\ログ\\a.html"}));
    EXPECT_EQ(lists[1], (std::vector<std::wstring>{L"C:\\c.html"}));
    EXPECT_EQ(field, "C:\\typed.html");
    // As wide as the field, or as the longest path, so that each shows its file's name.
    EXPECT_EQ(shortWidth, fieldWidth);
    // With a field of 150 pixels the list must be wider than 600.
    EXPECT_GT(longWidth, 4 * fieldWidth);
}

}  // namespace
}  // namespace tarvoli
