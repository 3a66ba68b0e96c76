#include "platform/win32/win32_platform.h"

#include <commctrl.h>
#include <shellapi.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/dialog_template.h"
#include "app/dialog_templates.h"
#include "frontend/shift_jis.h"
#include "platform/win32/win32_window.h"
#include "system/win32/wide_text.h"
#include "tarvoli_version.h"
#include "words/desktop_words.h"
#include "words/dialog_words.h"
#include "words/filled.h"

namespace tarvoli {
namespace {

// What the dialog procedure needs of one modal run.
struct ModalRun {
    std::vector<HWND>& running;
    Win32Platform& platform;
    Dialog& dialog;
    HWND owner;
    HICON icon;  // null for a dialog without an icon of its own
    std::optional<Win32Window> window;
};

ModalRun* RunOf(HWND window)
{
    return reinterpret_cast<ModalRun*>(GetWindowLongPtrW(window, DWLP_USER));
}

// The icon, centred as the system centres a minimised window's icon.
void PaintMinimised(HWND window, HICON icon)
{
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(window, &paint);
    SendMessageW(window, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    RECT client;
    GetClientRect(window, &client);
    const int x = (client.right - client.left - GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int y = (client.bottom - client.top - GetSystemMetrics(SM_CYICON) + 1) / 2;
    DrawIcon(dc, x, y, icon);
    EndPaint(window, &paint);
}

INT_PTR OnInit(HWND window, ModalRun& run)
{
    SetWindowLongPtrW(window, DWLP_USER, reinterpret_cast<LONG_PTR>(&run));
    // Running from here on: a dialog opened while this one initialises is owned by it.
    run.running.push_back(window);
    run.window.emplace(run.platform, window, run.owner);
    run.window->AddFieldTips(run.dialog.Template());
    run.window->RecordLayout(run.dialog.Template());
    DragAcceptFiles(window, TRUE);
    run.dialog.AttachWindow(&*run.window);
    if (run.icon) {
        SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(run.icon));
        SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(run.icon));
    }
    // The program's own window offers the version box in its system menu, beside no button.
    if (run.dialog.Template().windowStyle & kAppWindow) {
        if (const HMENU menu = GetSystemMenu(window, FALSE)) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            AppendMenuW(menu, MF_STRING, kIdmAbout, WideForDisplay(kVersionMenuEntry).c_str());
        }
    }
    return run.dialog.OnInitDialog() ? TRUE : FALSE;
}

// The files of a drop, and the edit field they were dropped on (kIdStatic: elsewhere).
void OnDropFiles(HWND window, HDROP drop, Dialog& dialog)
{
    std::vector<std::string> paths;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        std::wstring path(static_cast<std::size_t>(length) + 1, L'\0');
        DragQueryFileW(drop, i, path.data(), length + 1);
        path.resize(length);
        paths.push_back(Utf8FromWide(path));
    }
    POINT at{};
    DragQueryPoint(drop, &at);
    DragFinish(drop);
    int controlId = kIdStatic;
    const HWND under = ChildWindowFromPointEx(window, at, CWP_SKIPINVISIBLE);
    wchar_t className[16] = {};
    if (under && under != window && GetClassNameW(under, className, 16) &&
        (lstrcmpiW(className, L"Edit") == 0 || lstrcmpiW(className, L"ComboBox") == 0))
        controlId = GetDlgCtrlID(under);
    dialog.OnDropFiles(controlId, paths);
}

// Whether a notice of a drop-down's list says that the user chose an entry: one closed with
// it (a click, Enter), or one moved to with the arrow keys while the list is not open. An
// entry passed over in the open list (the pointer over it, an arrow key) is no choice yet.
bool Chosen(HWND combo, WORD notice)
{
    return notice == CBN_SELENDOK ||
           (notice == CBN_SELCHANGE && !SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
}

INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
        return OnInit(window, *reinterpret_cast<ModalRun*>(lParam));
    if (message == kPostedCallMessage) {
        RunPostedCall(lParam);
        return TRUE;
    }
    ModalRun* run = RunOf(window);
    if (!run || !run->window || run->window->ended())
        return FALSE;
    switch (message) {
        case WM_SIZE:
            run->window->FollowSize();
            return FALSE;
        case WM_EXITSIZEMOVE:
            // The user has moved or resized the window: its place is worth keeping.
            run->window->MarkPlaced();
            return FALSE;
        case WM_GETMINMAXINFO: {
            const SIZE least = run->window->minimumSize();
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            info->ptMinTrackSize = {least.cx, least.cy};
            return TRUE;
        }
        case WM_DROPFILES:
            OnDropFiles(window, reinterpret_cast<HDROP>(wParam), run->dialog);
            return TRUE;
        case WM_COMMAND:
            if (HIWORD(wParam) == EN_CHANGE) {
                run->window->FieldChanged(LOWORD(wParam));
                run->dialog.OnControlChanged(LOWORD(wParam));
                return FALSE;
            }
            if (const ControlDef* control = run->dialog.Template().Find(LOWORD(wParam));
                control && (control->style & kDropDown)) {
                if (HIWORD(wParam) == CBN_EDITCHANGE) {
                    run->window->FieldTyped();
                    run->window->FieldChanged(LOWORD(wParam));
                    run->dialog.OnControlChanged(LOWORD(wParam));
                } else if (Chosen(reinterpret_cast<HWND>(lParam), HIWORD(wParam)) &&
                           run->window->TakeChoice(control->id)) {
                    run->dialog.OnFieldChoice(control->id);
                }
                return FALSE;
            }
            if (HIWORD(wParam) == LBN_SELCHANGE) {
                const ControlDef* control = run->dialog.Template().Find(LOWORD(wParam));
                if (control && control->kind == ControlKind::ListBox)
                    run->dialog.OnControlChanged(LOWORD(wParam));
                return FALSE;
            }
            if (HIWORD(wParam) != BN_CLICKED)
                return FALSE;
            if (LOWORD(wParam) == IDCANCEL) {
                run->dialog.OnCancel();
            } else {
                run->dialog.OnCommand(LOWORD(wParam));
            }
            return TRUE;
        case WM_SYSCOMMAND:
            if ((wParam & 0xFFF0) != kIdmAbout)
                return FALSE;
            run->window->ShowMessage(std::string(kVersionBoxStart) + TARVOLI_VERSION_TEXT,
                                     MessageStyle::OkInformation);
            return TRUE;
        case WM_CLOSE:
            run->dialog.OnCancel();
            return TRUE;
        case WM_PAINT:
            if (!run->icon || !IsIconic(window))
                return FALSE;
            PaintMinimised(window, run->icon);
            return TRUE;
        case WM_QUERYDRAGICON:
            return reinterpret_cast<INT_PTR>(run->icon);
        default:
            return FALSE;
    }
}

// A copy of the dialog resource without WS_VISIBLE, so that a dialog which ends while it
// initialises is never shown. DWORDs keep the alignment that the system expects.
std::vector<DWORD> LoadDialogTemplate(HINSTANCE instance, int resourceId)
{
    const HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(resourceId), RT_DIALOG);
    if (!found)
        return {};
    const HGLOBAL loaded = LoadResource(instance, found);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    const DWORD size = SizeofResource(instance, found);
    if (!bytes || size < 18)
        return {};
    std::vector<DWORD> copy((size + sizeof(DWORD) - 1) / sizeof(DWORD), 0);
    std::memcpy(copy.data(), bytes, size);
    WORD head[2];
    std::memcpy(head, copy.data(), sizeof head);
    // An extended template (version 1, signature 0xFFFF) keeps its style after the help id
    // and the extended style.
    const std::size_t styleAt = head[0] == 1 && head[1] == 0xFFFF ? 3 : 0;
    copy[styleAt] &= ~static_cast<DWORD>(WS_VISIBLE);
    return copy;
}

// Key messages go to the dialog before the dialog navigation sees them. True: swallowed.
bool PreTranslate(ModalRun& run, const MSG& message)
{
    if (message.message != WM_KEYDOWN)
        return false;
    const HWND window = run.window->handle();
    if (message.hwnd != window && !IsChild(window, message.hwnd))
        return false;
    // An open drop-down takes Enter and Escape for itself: they close it.
    const HWND combo = GetParent(message.hwnd);
    wchar_t className[16] = {};
    if ((message.wParam == VK_RETURN || message.wParam == VK_ESCAPE) && combo != window &&
        GetClassNameW(combo, className, 16) && lstrcmpiW(className, L"ComboBox") == 0 &&
        SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0))
        return false;
    return run.dialog.PreTranslateMessage(static_cast<int>(message.wParam)) == KeyRoute::Swallow;
}

void RunLoop(ModalRun& run)
{
    const HWND window = run.window->handle();
    MSG message;
    while (!run.window->ended()) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            // Another part asked the program to end: leave that to the outermost loop.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (got == -1)
            break;
        if (PreTranslate(run, message) || run.window->ended())
            continue;
        if (!IsDialogMessageW(window, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

}  // namespace

Win32Platform::Win32Platform(HINSTANCE instance, std::string programPath)
    : instance_(instance),
      icon_(LoadIconW(instance, MAKEINTRESOURCEW(kIconResourceId))),
      folders_(std::move(programPath))
{
    // The fields' tooltips.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
}

Win32Platform::~Win32Platform() = default;

HWND Win32Platform::MainWindow() const
{
    return running_.empty() ? nullptr : running_.front();
}

DialogResult Win32Platform::RunModal(Dialog& dialog, Window* owner)
{
    const auto* ownerWindow = dynamic_cast<const Win32Window*>(owner);
    const HWND ownerHandle = ownerWindow ? ownerWindow->handle() : MainWindow();
    const std::vector<DWORD> form = LoadDialogTemplate(instance_, dialog.Template().resourceId);
    if (form.empty())
        return DialogResult::Cancel;

    const bool appWindow = (dialog.Template().windowStyle & kAppWindow) != 0;
    ModalRun run{running_, *this, dialog, ownerHandle, appWindow ? icon_ : nullptr, std::nullopt};
    const bool disabledOwner = ownerHandle && IsWindowEnabled(ownerHandle);
    if (disabledOwner)
        EnableWindow(ownerHandle, FALSE);
    const HWND window =
        CreateDialogIndirectParamW(instance_, reinterpret_cast<LPCDLGTEMPLATEW>(form.data()),
                                   ownerHandle, DialogProc, reinterpret_cast<LPARAM>(&run));
    if (window && run.window && !run.window->ended()) {
        ShowWindow(window, SW_SHOWNORMAL);
        RunLoop(run);
    }
    if (disabledOwner)
        EnableWindow(ownerHandle, TRUE);
    if (run.window)
        running_.pop_back();
    if (window) {
        SetWindowLongPtrW(window, DWLP_USER, 0);
        DestroyWindow(window);
    }
    dialog.AttachWindow(nullptr);
    return run.window ? run.window->result() : DialogResult::Cancel;
}

bool Win32Platform::IsAbsolutePath(std::string_view path) const
{
    // "\\server\share", "\\folder" (the current drive's root) and "C:..." all have a
    // place of their own that a folder in front would change.
    if (!path.empty() && (path[0] == '\\' || path[0] == '/'))
        return true;
    const bool driveLetter = path.size() >= 2 && ((path[0] >= 'A' && path[0] <= 'Z') ||
                                                  (path[0] >= 'a' && path[0] <= 'z'));
    return driveLetter && path[1] == ':';
}

std::string Win32Platform::OpenerFailureMessage() const
{
    std::string_view reason;
    switch (shellFailure_) {
        case SE_ERR_NOASSOC:
        case SE_ERR_ASSOCINCOMPLETE:
            reason = kShellNoProgram;
            break;
        case SE_ERR_ACCESSDENIED:
            reason = kShellAccessDenied;
            break;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            reason = kShellProgramNotFound;
            break;
        case 0:
        case SE_ERR_OOM:
            reason = kShellOutOfMemory;
            break;
        default:
            return std::string(kOpenerNotRun) +
                   Filled(kShellFailureNumber, {std::to_string(shellFailure_)});
    }
    return std::string(kOpenerNotRun) + std::string(reason);
}

std::string Win32Platform::FolderFromSettings(std::string_view stored)
{
    if (WideFromUtf8(stored))
        return std::string(stored);
    // Bytes that are neither stay as they were, so that saving does not lose them.
    return Utf8FromShiftJis(stored, BadShiftJis::Refuse).value_or(std::string(stored));
}

std::string Win32Platform::FolderForSettings(std::string_view folder)
{
    const std::optional<std::wstring> wide = WideFromUtf8(folder);
    if (!wide)
        return std::string(folder);
    // Code page 932 whenever it holds every character, as the settings of Tarvoli 0.6 are.
    return CodePageFromWide(932, *wide, true).value_or(std::string(folder));
}

std::string Win32Platform::DecodeProfileName(std::string_view shiftJisName)
{
    return ShiftJisForDisplay(shiftJisName);
}

}  // namespace tarvoli
