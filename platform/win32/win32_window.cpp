#include "platform/win32/win32_window.h"

#include <cderr.h>
#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/gap_box.h"
#include "platform/win32/picked_files.h"
#include "platform/win32/win32_platform.h"
#include "system/win32/wide_text.h"
#include "words/desktop_words.h"

namespace tarvoli {
namespace {

constexpr wchar_t kMessageCaption[] = L"Tarvoli";
// Room for any path the picker can give, long paths included.
constexpr DWORD kPickedPathRoom = 32768;
// Room for the folder and the names of hundreds of files; a pick that needs more is asked
// for again with more room, up to the last.
constexpr DWORD kPickedFilesRoom = 65536;
constexpr DWORD kPickedFilesRoomAtMost = 1u << 24;

// "desc|pattern|desc|pattern||" becomes the picker's zero-separated list, ended by two zeros.
std::wstring PickerFilter(std::string_view filter)
{
    std::wstring wide = WideForDisplay(filter);
    for (wchar_t& c : wide) {
        if (c == L'|')
            c = L'\0';
    }
    wide.push_back(L'\0');
    return wide;
}

// The system places a message box by rules of its own (Wine: over the top left of a hidden
// owner). A hook moves it over its owner, or into the middle of the work area without one,
// as soon as it is about to be shown.
thread_local HHOOK t_boxHook = nullptr;
thread_local HWND t_boxOwner = nullptr;

void CentreOver(HWND window, HWND owner)
{
    RECT box;
    GetWindowRect(window, &box);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(owner ? owner : window, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT work = monitor.rcWork;
    RECT over = work;
    if (owner && IsWindowVisible(owner))
        GetWindowRect(owner, &over);
    const LONG width = box.right - box.left;
    const LONG height = box.bottom - box.top;
    LONG x = over.left + (over.right - over.left - width) / 2;
    LONG y = over.top + (over.bottom - over.top - height) / 2;
    // Never partly off the screen, even over an owner near its edge.
    x = std::max(work.left, std::min(x, work.right - width));
    y = std::max(work.top, std::min(y, work.bottom - height));
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK CentreBoxHook(int code, WPARAM wParam, LPARAM lParam)
{
    const HHOOK hook = t_boxHook;
    if (code == HCBT_ACTIVATE) {
        UnhookWindowsHookEx(hook);
        t_boxHook = nullptr;
        const HWND box = reinterpret_cast<HWND>(wParam);
        CentreOver(box, t_boxOwner);
        // The box's text names its buttons in Japanese, whatever the system's language.
        if (GetDlgItem(box, IDYES)) {
            SetDlgItemTextW(box, IDYES, WideForDisplay(kYesButtonWithKey).c_str());
            SetDlgItemTextW(box, IDNO, WideForDisplay(kNoButtonWithKey).c_str());
            SetDlgItemTextW(box, IDCANCEL, WideForDisplay(kCancelButton).c_str());
        }
        return 0;
    }
    return CallNextHookEx(hook, code, wParam, lParam);
}

bool IsClass(HWND window, const wchar_t* name)
{
    wchar_t className[16] = {};
    return GetClassNameW(window, className, 16) && lstrcmpiW(className, name) == 0;
}

// The texts that an OPENFILENAMEW points to, for as long as its picker runs.
struct PickerTexts {
    explicit PickerTexts(const PickRequest& request)
        : htmlPages(request.content == PickContent::HtmlPages),
          hasFilter(htmlPages || !request.filter.empty()),
          filter(PickerFilter(htmlPages ? kHtmlPagesFilter : request.filter)),
          extension(WideForDisplay(request.defaultExtension)),
          folder(WideForDisplay(request.initialFolder))
    {
    }
    void Fill(OPENFILENAMEW& dialog) const
    {
        dialog.lStructSize = sizeof dialog;
        dialog.lpstrFilter = hasFilter ? filter.c_str() : nullptr;
        dialog.nFilterIndex = htmlPages ? 2 : 1;
        dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
        dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    }

    bool htmlPages;
    bool hasFilter;
    std::wstring filter;
    std::wstring extension;
    std::wstring folder;
};

}  // namespace

HWND Win32Window::BoxOwner() const
{
    if ((ended_ || !IsWindowVisible(window_)) && owner_)
        return owner_;
    return window_;
}

std::string Win32Window::FieldText(int controlId) const
{
    const HWND control = Control(controlId);
    const int length = GetWindowTextLengthW(control);
    if (length <= 0)
        return std::string();
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int got = GetWindowTextW(control, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
    return Utf8FromWide(text);
}

HWND Win32Window::EditOf(HWND control)
{
    if (!IsClass(control, L"ComboBox"))
        return control;
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    return GetComboBoxInfo(control, &info) && info.hwndItem ? info.hwndItem : control;
}

void Win32Window::SetFieldText(int controlId, std::string_view text)
{
    if (controlId == takenChoiceOf_)
        takenChoice_.clear();
    SetWindowTextW(Control(controlId), WideForDisplay(text).c_str());
    const HWND field = FieldOf(controlId);
    if (IsClass(field, L"Static"))
        return;
    // The end of a path names the file: the caret goes there.
    const auto length = static_cast<WPARAM>(GetWindowTextLengthW(field));
    SendMessageW(field, EM_SETSEL, length, static_cast<LPARAM>(length));
    ShowFromStart(field);
    FieldChanged(controlId);
}

void Win32Window::ShowFromStart(HWND field)
{
    // From the start, then as little further as the caret needs: a path that fits shows
    // whole, a longer one its end.
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    SendMessageW(field, EM_SETSEL, 0, 0);
    SendMessageW(field, EM_SCROLLCARET, 0, 0);
    SendMessageW(field, EM_SETSEL, start, static_cast<LPARAM>(end));
    SendMessageW(field, EM_SCROLLCARET, 0, 0);
}

void Win32Window::AddFieldTips(const DialogTemplate& form)
{
    tips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_,
                            nullptr, nullptr, nullptr);
    if (!tips_)
        return;
    // Wide enough for a long path, broken into lines beyond that.
    SendMessageW(tips_, TTM_SETMAXTIPWIDTH, 0, 600);
    for (const ControlDef& c : form.controls) {
        if (c.kind != ControlKind::Edit)
            continue;
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = window_;
        tool.uId = reinterpret_cast<UINT_PTR>(FieldOf(c.id));
        tool.lpszText = const_cast<wchar_t*>(L"");
        SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

void Win32Window::FieldChanged(int controlId)
{
    if (!tips_)
        return;
    const HWND field = FieldOf(controlId);
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(field)) + 1, L'\0');
    GetWindowTextW(field, text.data(), static_cast<int>(text.size()));
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = window_;
    tool.uId = reinterpret_cast<UINT_PTR>(field);
    tool.lpszText = text.data();
    SendMessageW(tips_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void Win32Window::RecordLayout(const DialogTemplate& form)
{
    // The system makes the controls in template order, which is the order of its children.
    HWND child = GetWindow(window_, GW_CHILD);
    for (const ControlDef& c : form.controls) {
        if (!child)
            break;
        RECT at;
        GetWindowRect(child, &at);
        MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&at), 2);
        placed_.push_back(
            {child, c.style, {at.left, at.top, at.right - at.left, at.bottom - at.top}});
        child = GetWindow(child, GW_HWNDNEXT);
    }
    RECT client;
    GetClientRect(window_, &client);
    baseClient_ = {client.right, client.bottom};
    RECT frame;
    GetWindowRect(window_, &frame);
    minimumSize_ = {frame.right - frame.left, frame.bottom - frame.top};
}

void Win32Window::FollowSize()
{
    if (placed_.empty() || IsIconic(window_))
        return;
    RECT client;
    GetClientRect(window_, &client);
    const int dx = std::max(0, static_cast<int>(client.right - baseClient_.cx));
    const int dy = std::max(0, static_cast<int>(client.bottom - baseClient_.cy));
    HDWP moves = BeginDeferWindowPos(static_cast<int>(placed_.size()));
    for (const Placed& p : placed_) {
        const ControlBox box = Resized(p.box, p.style, dx, dy);
        if (moves)
            moves = DeferWindowPos(moves, p.control, nullptr, box.x, box.y, box.width, box.height,
                                   SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (moves)
        EndDeferWindowPos(moves);
    // A field made wider shows as much of its path as now fits.
    for (const Placed& p : placed_) {
        const HWND field = EditOf(p.control);
        if (IsClass(field, L"Edit"))
            ShowFromStart(field);
    }
    // Buttons that moved leave their old place to be drawn again.
    InvalidateRect(window_, nullptr, TRUE);
}

void Win32Window::SetFieldChoices(int controlId, const std::vector<std::string>& choices)
{
    const HWND combo = Control(controlId);
    if (!IsClass(combo, L"ComboBox"))
        return;
    // Emptying the list empties the field too; what the field held stays.
    const std::string text = FieldText(controlId);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    // The list is as wide as its longest path, so that each shows its file's name.
    const HDC dc = GetDC(combo);
    const HGDIOBJ font =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(combo, WM_GETFONT, 0, 0)));
    RECT field{};
    GetWindowRect(combo, &field);
    LONG widest = field.right - field.left;
    for (const std::string& choice : choices) {
        const std::wstring entry = WideForDisplay(choice);
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
        SIZE extent{};
        GetTextExtentPoint32W(dc, entry.c_str(), static_cast<int>(entry.size()), &extent);
        widest = std::max(widest, extent.cx + 2 * GetSystemMetrics(SM_CXEDGE) + 8);
    }
    SelectObject(dc, font);
    ReleaseDC(combo, dc);
    SendMessageW(combo, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(widest), 0);
    SetFieldText(controlId, text);
}

bool Win32Window::TakeChoice(int controlId)
{
    const HWND combo = Control(controlId);
    if (!IsClass(combo, L"ComboBox"))
        return false;
    const LRESULT chosen = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(chosen), 0);
    if (chosen == CB_ERR || length == CB_ERR)
        return false;
    // The field shows the entry only once this notice has been handled.
    std::wstring entry(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(chosen),
                 reinterpret_cast<LPARAM>(entry.data()));
    entry.resize(static_cast<std::size_t>(length));
    const std::string text = Utf8FromWide(entry);
    if (entry == takenChoice_ && FieldText(controlId) == text)
        return false;
    SetFieldText(controlId, text);
    takenChoiceOf_ = controlId;
    takenChoice_ = entry;
    return true;
}

void Win32Window::ResetList(int controlId)
{
    SendMessageW(Control(controlId), LB_RESETCONTENT, 0, 0);
}

void Win32Window::AddListEntry(int controlId, std::string_view text)
{
    const std::wstring entry = WideForDisplay(text);
    SendMessageW(Control(controlId), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
}

void Win32Window::SelectListEntry(int controlId, int index)
{
    const HWND list = Control(controlId);
    const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    const bool inside = index >= 0 && index < count;
    SendMessageW(list, LB_SETCURSEL, inside ? static_cast<WPARAM>(index) : static_cast<WPARAM>(-1),
                 0);
}

int Win32Window::ListSelection(int controlId) const
{
    const LRESULT selected = SendMessageW(Control(controlId), LB_GETCURSEL, 0, 0);
    return selected == LB_ERR ? -1 : static_cast<int>(selected);
}

void RunPostedCall(LPARAM call)
{
    const std::unique_ptr<std::function<void()>> posted(
        reinterpret_cast<std::function<void()>*>(call));
    (*posted)();
}

void Win32Window::StartRead(std::shared_ptr<BackgroundRead> read)
{
    CancelRead();
    // A window that has gone takes no message, and the call is dropped; a handle used again
    // by another window runs it there, where it finds its read cancelled.
    read_ = WorkerRead::Start(std::move(read), [window = window_](std::function<void()> call) {
        auto posted = std::make_unique<std::function<void()>>(std::move(call));
        if (PostMessageW(window, kPostedCallMessage, 0, reinterpret_cast<LPARAM>(posted.get()))) {
            posted.release();
        }
    });
}

void Win32Window::CancelRead()
{
    if (read_) {
        read_->Cancel();
        read_.reset();
    }
}

void Win32Window::EnableControl(int controlId, bool enabled)
{
    EnableWindow(Control(controlId), enabled ? TRUE : FALSE);
}

void Win32Window::EndDialog(DialogResult result)
{
    if (ended_)
        return;
    CancelRead();
    ended_ = true;
    result_ = result;
    // The owner comes back before the window goes, so that it takes the activation.
    if (owner_)
        EnableWindow(owner_, TRUE);
    ShowWindow(window_, SW_HIDE);
}

MessageChoice Win32Window::ShowMessage(std::string_view text, MessageStyle style)
{
    // A message box cannot name its buttons: the gap box is a dialog of its own.
    if (style == MessageStyle::PickUpdateCancelWarning) {
        CGapBox box{std::string(text)};
        platform_.RunModal(box, ended_ ? nullptr : this);
        return box.answer();
    }
    UINT type = MB_OK;
    if (style == MessageStyle::OkCancelInformation) {
        type = static_cast<UINT>(MB_OKCANCEL | MB_ICONINFORMATION);
    } else if (style == MessageStyle::OkWarning) {
        type = static_cast<UINT>(MB_OK | MB_ICONWARNING);
    } else if (style == MessageStyle::OkInformation) {
        type = static_cast<UINT>(MB_OK | MB_ICONINFORMATION);
    } else if (style == MessageStyle::OkError) {
        type = static_cast<UINT>(MB_OK | MB_ICONERROR);
    } else if (style == MessageStyle::YesNoWarning) {
        type = static_cast<UINT>(MB_YESNO | MB_ICONWARNING);
    } else if (style == MessageStyle::RetryCancelWarning) {
        type = static_cast<UINT>(MB_RETRYCANCEL | MB_ICONWARNING);
    } else if (style == MessageStyle::YesNoQuestion) {
        type = static_cast<UINT>(MB_YESNO | MB_ICONQUESTION);
    }
    // Cancel and いいえ stand second in every box that has them.
    if (DefaultChoice(style) != MessageChoice::Ok) {
        type |= static_cast<UINT>(MB_DEFBUTTON2);
    }
    const HWND owner = BoxOwner();
    t_boxOwner = owner;
    t_boxHook = SetWindowsHookExW(WH_CBT, CentreBoxHook, nullptr, GetCurrentThreadId());
    const int answer = MessageBoxW(owner, WideForDisplay(text).c_str(), kMessageCaption, type);
    if (t_boxHook) {
        UnhookWindowsHookEx(t_boxHook);
        t_boxHook = nullptr;
    }
    return (answer == IDCANCEL || answer == IDNO) ? MessageChoice::Cancel : MessageChoice::Ok;
}

std::optional<std::string> Win32Window::PickFile(const PickRequest& request)
{
    std::vector<wchar_t> path(kPickedPathRoom, L'\0');
    const std::wstring initialName = WideForDisplay(request.initialName);
    initialName.copy(path.data(), path.size() - 1);
    const PickerTexts texts(request);

    OPENFILENAMEW dialog{};
    texts.Fill(dialog);
    dialog.hwndOwner = BoxOwner();
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = kPickedPathRoom;
    if (request.mode == PickMode::NewFile) {
        // The system asks before a file that is there is chosen.
        dialog.Flags = static_cast<DWORD>(OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY);
        if (!GetSaveFileNameW(&dialog))
            return std::nullopt;
        return Utf8FromWide(path.data());
    }
    // 4100.
    dialog.Flags = static_cast<DWORD>(OFN_FILEMUSTEXIST | OFN_HIDEREADONLY);
    if (!GetOpenFileNameW(&dialog))
        return std::nullopt;
    return Utf8FromWide(path.data());
}

std::optional<std::vector<std::string>> Win32Window::PickFiles(const PickRequest& request)
{
    const PickerTexts texts(request);
    DWORD room = kPickedFilesRoom;
    for (;;) {
        std::vector<wchar_t> buffer(room, L'\0');
        OPENFILENAMEW dialog{};
        texts.Fill(dialog);
        dialog.hwndOwner = BoxOwner();
        dialog.lpstrFile = buffer.data();
        dialog.nMaxFile = room;
        dialog.Flags = static_cast<DWORD>(OFN_FILEMUSTEXIST | OFN_HIDEREADONLY |
                                          OFN_ALLOWMULTISELECT | OFN_EXPLORER);
        if (GetOpenFileNameW(&dialog)) {
            const std::vector<std::wstring> picked =
                PickedFilesOf(std::wstring_view(buffer.data(), buffer.size()));
            if (picked.empty())
                return std::nullopt;
            std::vector<std::string> paths;
            for (const std::wstring& path : picked)
                paths.push_back(Utf8FromWide(path));
            return paths;
        }
        if (CommDlgExtendedError() != FNERR_BUFFERTOOSMALL || room >= kPickedFilesRoomAtMost)
            return std::nullopt;
        // The first two bytes then hold the room needed, when it fits in them.
        WORD needed = 0;
        std::memcpy(&needed, buffer.data(), sizeof needed);
        room = std::min(kPickedFilesRoomAtMost, std::max<DWORD>(room * 4, needed + 1u));
    }
}

std::optional<WindowPlace> Win32Window::Place() const
{
    RECT frame{};
    RECT client{};
    if (!userPlaced_ || IsIconic(window_) || !GetWindowRect(window_, &frame) ||
        !GetClientRect(window_, &client))
        return std::nullopt;
    return WindowPlace{frame.left, frame.top, client.right, client.bottom};
}

void Win32Window::MoveTo(const WindowPlace& place)
{
    RECT frame{0, 0, place.width, place.height};
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE));
    if (!AdjustWindowRectEx(&frame, style, FALSE, exStyle))
        return;
    const int width = std::max<int>(frame.right - frame.left, minimumSize_.cx);
    const int height = std::max<int>(frame.bottom - frame.top, minimumSize_.cy);
    // Never off every screen: a place of another machine's screens is passed over.
    const RECT wanted{place.x, place.y, place.x + width, place.y + height};
    if (!MonitorFromRect(&wanted, MONITOR_DEFAULTTONULL))
        return;
    if (SetWindowPos(window_, nullptr, place.x, place.y, width, height,
                     SWP_NOZORDER | SWP_NOACTIVATE))
        userPlaced_ = true;
}

OpenOutcome Win32Window::OpenWithRegisteredProgram(const std::string& path)
{
    const std::wstring file = WideForDisplay(path);
    if (GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES)
        return OpenOutcome::NoSuchFile;
    const HINSTANCE result =
        ShellExecuteW(BoxOwner(), L"open", file.c_str(), nullptr, nullptr, SW_SHOW);
    // The shell gives a number in place of an instance handle; 32 or less is a failure.
    const auto code = reinterpret_cast<INT_PTR>(result);
    if (code > 32)
        return OpenOutcome::Started;
    platform_.TellShellFailure(code);
    return OpenOutcome::OpenerDidNotStart;
}

}  // namespace tarvoli
