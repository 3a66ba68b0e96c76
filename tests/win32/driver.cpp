// Drives a running Tarvoli.exe from outside, as a user would: finds its windows and
// controls by id, types into fields, sends keys, reads message boxes and presses their
// buttons, and takes pictures of windows.
//
// driver.exe SCRIPT runs the steps of SCRIPT, a UTF-8 file with one step per line and the
// step's words separated by tabs; "\n", "\t" and "\\" stand for themselves in a word. Lines
// that are empty or start with "#" are skipped. Every wait is bounded. The driver stops at
// the first step that fails, prints why, ends the program it started and exits with 1.
//
// Steps:
//   launch PROGRAM                  start PROGRAM in its own folder
//   window CAPTION                  wait until a dialog with CAPTION is shown
//   gone CAPTION                    wait until no dialog with CAPTION is shown
//   field CAPTION ID TEXT           the text of control ID is TEXT (or becomes it soon)
//   type CAPTION ID TEXT            replace the text of control ID
//   key CAPTION ID KEY              KEY (enter, escape, end) goes down and up on control ID
//   settle CAPTION ID               wait until every message posted so far to edit field ID
//                                   (its text must not be empty) has been handled
//   click CAPTION ID                press button ID
//   close CAPTION                   the close box
//   list CAPTION ID SELECTED ENTRY...  the list's entries and the selected index
//   select CAPTION ID INDEX         select entry INDEX of list ID, as a click on it does
//   choose CAPTION ID INDEX         open the drop-down of field ID, move to its entry INDEX
//                                   and choose it with Enter
//   message TEXT STYLE BUTTON       a message box with TEXT and STYLE (ok, okcancel-info,
//                                   yesno-icon, yesnocancel-icon) is shown; press BUTTON
//                                   (ok, cancel, yes, no; enter-BUTTON: BUTTON is the default
//                                   button, the one that Enter presses)
//   no-message CAPTION              no message box is open over CAPTION's process
//   pick PATH                       a file-open picker is shown; type PATH and open it
//   pick-replacing PATH             a save picker is shown; type PATH of a file that is
//                                   there, confirm, and answer yes to the picker's question
//   resize CAPTION WIDTH HEIGHT     make the dialog WIDTH x HEIGHT pixels, frame included
//   picker-types SELECTED ENTRY...  a file-open picker is shown with these file types, the
//                                   one at index SELECTED chosen (it stays open)
//   caret CAPTION ID                wait until the caret of edit field ID is at its end
//   exit                            wait until the program has ended
//   run OTHER ARGUMENT CODE         run the program OTHER with ARGUMENT to its end, while
//                                   the launched one runs on; it must exit with CODE
//   shot CAPTION FILE               a picture of the dialog as a 24-bit BMP file
//   shot-screen FILE                a picture of the whole screen
//   shot-message FILE               a picture of the message box that is shown (it stays open)
//   answer BUTTON                   press BUTTON (ok, cancel, yes, no) of the message box shown,
//                                   whatever it says
//   syscommand CAPTION NUMBER       the system menu's command NUMBER on the dialog
//   dropdown CAPTION ID             open the drop-down of field ID (it stays open)
//   centred CAPTION                 the dialog stands in the middle of the screen's work area
//   message-over CAPTION            a message box is shown, owned by dialog CAPTION and
//                                   centred on it (it stays open)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "system/win32/wide_text.h"

namespace {

using tarvoli::Utf8FromWide;
using tarvoli::WideForDisplay;

constexpr DWORD kWaitMs = 20000;
constexpr DWORD kPollMs = 50;
constexpr wchar_t kDialogClass[] = L"#32770";
constexpr wchar_t kMessageCaption[] = L"Tarvoli";
// The text of a message box is its static control with this id.
constexpr int kMessageTextId = 0xFFFF;

PROCESS_INFORMATION g_program{};

struct Failure {
    std::string why;
};

[[noreturn]] void Fail(const std::string& why)
{
    throw Failure{why};
}

// Waits until `done` holds; false when the time is up.
bool WaitFor(const std::function<bool()>& done, DWORD limitMs = kWaitMs)
{
    const ULONGLONG until = GetTickCount64() + limitMs;
    for (;;) {
        if (done())
            return true;
        if (GetTickCount64() > until)
            return false;
        Sleep(kPollMs);
    }
}

// Empty for a window that has gone meanwhile.
std::wstring TextOf(HWND window)
{
    wchar_t text[4096];
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(text),
                             SMTO_ABORTIFHUNG, kWaitMs, &length)) {
        return std::wstring();
    }
    return std::wstring(text, length);
}

std::wstring ClassOf(HWND window)
{
    wchar_t name[256];
    const int length = GetClassNameW(window, name, 256);
    return std::wstring(name, length > 0 ? static_cast<std::size_t>(length) : 0);
}

bool IsProgramWindow(HWND window)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return process == g_program.dwProcessId;
}

// The program's visible dialogs (message boxes are dialogs too).
std::vector<HWND> ProgramDialogs()
{
    std::vector<HWND> found;
    EnumWindows(
        [](HWND window, LPARAM list) -> BOOL {
            if (IsProgramWindow(window) && IsWindowVisible(window) &&
                ClassOf(window) == kDialogClass) {
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

bool IsMessageBox(HWND dialog)
{
    return GetDlgItem(dialog, kMessageTextId) != nullptr && GetDlgItem(dialog, 1000) == nullptr;
}

HWND FindDialog(const std::wstring& caption)
{
    for (HWND dialog : ProgramDialogs()) {
        if (!IsMessageBox(dialog) && TextOf(dialog) == caption)
            return dialog;
    }
    return nullptr;
}

HWND FindMessageBox()
{
    for (HWND dialog : ProgramDialogs()) {
        if (IsMessageBox(dialog))
            return dialog;
    }
    return nullptr;
}

// The file name field of the system's file-open picker, by its id there: a combo box in
// the Explorer style, an edit field in the old style.
constexpr int kPickerNameCombo = 0x47C;
constexpr int kPickerNameEdit = 0x480;

HWND PickerNameField(HWND dialog)
{
    if (const HWND combo = GetDlgItem(dialog, kPickerNameCombo))
        return combo;
    return GetDlgItem(dialog, kPickerNameEdit);
}

// The list of file types, by its id in the picker.
constexpr int kPickerTypes = 0x470;

HWND Picker()
{
    HWND picker = nullptr;
    const bool shown = WaitFor([&] {
        for (HWND dialog : ProgramDialogs()) {
            if (PickerNameField(dialog))
                picker = dialog;
        }
        return picker != nullptr;
    });
    if (!shown)
        Fail("no file-open picker");
    return picker;
}

// A box that the picker itself shows over its own window, with a Yes button.
HWND PickersQuestion(HWND picker)
{
    for (HWND dialog : ProgramDialogs()) {
        if (dialog != picker && GetWindow(dialog, GW_OWNER) == picker && GetDlgItem(dialog, IDYES))
            return dialog;
    }
    return nullptr;
}

void Pick(const std::wstring& path, bool replacing = false)
{
    const HWND picker = Picker();
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(PickerNameField(picker), WM_SETTEXT, 0,
                        reinterpret_cast<LPARAM>(path.c_str()), SMTO_ABORTIFHUNG, kWaitMs,
                        &ignored);
    PostMessageW(picker, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(picker, IDOK)));
    if (replacing) {
        HWND question = nullptr;
        if (!WaitFor([&] { return (question = PickersQuestion(picker)) != nullptr; }))
            Fail("the picker does not ask before replacing the file");
        PostMessageW(question, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(question, IDYES)));
    }
    if (!WaitFor([&] { return !IsWindow(picker) || !IsWindowVisible(picker); })) {
        Fail("the picker stays open");
    }
}

HWND Dialog(const std::wstring& caption)
{
    HWND dialog = nullptr;
    if (!WaitFor([&] { return (dialog = FindDialog(caption)) != nullptr; })) {
        Fail("no dialog \"" + Utf8FromWide(caption) + "\"");
    }
    return dialog;
}

HWND Control(const std::wstring& caption, const std::wstring& id)
{
    const HWND control = GetDlgItem(Dialog(caption), std::stoi(id));
    if (!control)
        Fail("no control " + Utf8FromWide(id));
    return control;
}

// The edit field that takes the typing of a field: inside its combo box, if it has one.
HWND FieldOf(HWND control)
{
    if (ClassOf(control) != L"ComboBox")
        return control;
    // Its one child of that class (the list of a drop-down is a window of its own).
    const HWND edit = FindWindowExW(control, nullptr, L"Edit", nullptr);
    if (!edit)
        Fail("a combo box without an edit field");
    return edit;
}

std::string Quote(const std::wstring& text)
{
    std::string quoted = "\"";
    for (char c : Utf8FromWide(text)) {
        if (c == '\n') {
            quoted += "\\n";
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

void Expect(const std::wstring& got, const std::wstring& wanted, const std::string& what)
{
    if (got != wanted)
        Fail(what + ": " + Quote(got) + ", wanted " + Quote(wanted));
}

void ExpectPickerTypes(const std::vector<std::wstring>& words)
{
    const HWND types = GetDlgItem(Picker(), kPickerTypes);
    if (!types)
        Fail("the picker has no file types");
    DWORD_PTR count = 0;
    SendMessageTimeoutW(types, CB_GETCOUNT, 0, 0, SMTO_ABORTIFHUNG, kWaitMs, &count);
    std::wstring entries;
    for (WPARAM i = 0; i < count; ++i) {
        wchar_t entry[1024] = {};
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(types, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(entry),
                            SMTO_ABORTIFHUNG, kWaitMs, &ignored);
        entries += std::wstring(i ? L"|" : L"") + entry;
    }
    std::wstring wanted;
    for (std::size_t i = 1; i < words.size(); ++i)
        wanted += (i > 1 ? L"|" : L"") + words[i];
    Expect(entries, wanted, "file types");
    DWORD_PTR selected = 0;
    SendMessageTimeoutW(types, CB_GETCURSEL, 0, 0, SMTO_ABORTIFHUNG, kWaitMs, &selected);
    Expect(std::to_wstring(static_cast<LRESULT>(selected)), words[0], "chosen file type");
}

UINT KeyCode(const std::wstring& name)
{
    if (name == L"enter")
        return VK_RETURN;
    if (name == L"escape")
        return VK_ESCAPE;
    if (name == L"end")
        return VK_END;
    Fail("unknown key " + Utf8FromWide(name));
}

void Launch(const std::wstring& program)
{
    std::wstring folder = program.substr(0, program.find_last_of(L"\\/") + 1);
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &g_program)) {
        Fail("cannot start " + Utf8FromWide(program));
    }
    WaitForInputIdle(g_program.hProcess, kWaitMs);
}

// Another program, run to its end within the wait; its exit code.
DWORD RunOther(const std::wstring& program, const std::wstring& argument)
{
    std::wstring commandLine = L"\"" + program + L"\" " + argument;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION other{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &other)) {
        Fail("cannot start " + Utf8FromWide(program));
    }
    CloseHandle(other.hThread);
    const DWORD waited = WaitForSingleObject(other.hProcess, 6 * kWaitMs);
    DWORD code = 0;
    GetExitCodeProcess(other.hProcess, &code);
    CloseHandle(other.hProcess);
    if (waited != WAIT_OBJECT_0)
        Fail(Utf8FromWide(program) + " does not end");
    return code;
}

void Settle(HWND field)
{
    const auto length = static_cast<LPARAM>(TextOf(field).size());
    if (length == 0)
        Fail("settle needs a field with text");
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(field, EM_SETSEL, 0, 0, SMTO_ABORTIFHUNG, kWaitMs, &ignored);
    // Posted after everything posted before it, so handled after it too.
    PostMessageW(field, EM_SETSEL, 0, -1);
    const bool settled = WaitFor([&] {
        DWORD start = 0;
        DWORD end = 0;
        if (!IsWindow(field))
            return true;
        SendMessageTimeoutW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                            reinterpret_cast<LPARAM>(&end), SMTO_ABORTIFHUNG, kWaitMs, &ignored);
        return start == 0 && end == static_cast<DWORD>(length);
    });
    if (!settled)
        Fail("the field did not settle");
}

std::wstring MessageStyleOf(HWND box)
{
    bool icon = false;
    EnumChildWindows(
        box,
        [](HWND child, LPARAM found) -> BOOL {
            DWORD_PTR handle = 0;
            if (IsWindowVisible(child) && ClassOf(child) == L"Static" &&
                (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
                SendMessageTimeoutW(child, STM_GETICON, 0, 0, SMTO_ABORTIFHUNG, kWaitMs, &handle) &&
                handle != 0) {
                *reinterpret_cast<bool*>(found) = true;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&icon));
    const HWND cancel = GetDlgItem(box, IDCANCEL);
    const HWND yes = GetDlgItem(box, IDYES);
    const HWND no = GetDlgItem(box, IDNO);
    if (yes && no && IsWindowVisible(yes) && IsWindowVisible(no))
        return std::wstring(cancel && IsWindowVisible(cancel) ? L"yesnocancel" : L"yesno") +
               (icon ? L"-icon" : L"");
    const bool okCancel = cancel && IsWindowVisible(cancel) && GetDlgItem(box, IDOK);
    if (okCancel && icon)
        return L"okcancel-info";
    if (!okCancel && !icon)
        return L"ok";
    return std::wstring(okCancel ? L"okcancel" : L"ok") + (icon ? L"-icon" : L"");
}

// The id of the box's default push button, or 0: the button drawn as the default, else the
// one with the focus (Wine's boxes focus their default button), else the box's own word.
int DefaultButtonOf(HWND box)
{
    const int ids[] = {IDOK, IDCANCEL, IDYES, IDNO};
    for (const int id : ids) {
        const HWND button = GetDlgItem(box, id);
        if (button && (GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            return id;
    }
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    if (GetGUIThreadInfo(GetWindowThreadProcessId(box, nullptr), &thread) && thread.hwndFocus &&
        GetParent(thread.hwndFocus) == box) {
        const int id = GetDlgCtrlID(thread.hwndFocus);
        if (std::find(std::begin(ids), std::end(ids), id) != std::end(ids))
            return id;
    }
    DWORD_PTR answer = 0;
    if (SendMessageTimeoutW(box, DM_GETDEFID, 0, 0, SMTO_ABORTIFHUNG, kWaitMs, &answer) &&
        HIWORD(answer) == DC_HASDEFID && GetDlgItem(box, LOWORD(answer)))
        return LOWORD(answer);
    return 0;
}

HWND ShownMessageBox(const std::string& wanted)
{
    HWND box = nullptr;
    if (!WaitFor([&] { return (box = FindMessageBox()) != nullptr; }))
        Fail("no message box, wanted " + wanted);
    return box;
}

int ButtonId(const std::wstring& button)
{
    const int id = button == L"ok"       ? IDOK
                   : button == L"cancel" ? IDCANCEL
                   : button == L"yes"    ? IDYES
                   : button == L"no"     ? IDNO
                                         : 0;
    if (!id)
        Fail("unknown button " + Utf8FromWide(button));
    return id;
}

void Press(HWND box, int id)
{
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box, id)));
    if (!WaitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); })) {
        Fail("the message box stays open");
    }
}

void Message(const std::wstring& text, const std::wstring& style, std::wstring button)
{
    const HWND box = ShownMessageBox(Quote(text));
    Expect(TextOf(box), kMessageCaption, "message box caption");
    Expect(TextOf(GetDlgItem(box, kMessageTextId)), text, "message");
    Expect(MessageStyleOf(box), style, "message box style");
    const std::wstring enter = L"enter-";
    const bool byEnter = button.starts_with(enter);
    if (byEnter)
        button.erase(0, enter.size());
    const int id = ButtonId(button);
    if (byEnter && DefaultButtonOf(box) != id)
        Fail("the default button is not " + Utf8FromWide(button) + " but id " +
             std::to_string(DefaultButtonOf(box)));
    Press(box, id);
}

void ExpectList(HWND list, const std::vector<std::wstring>& words)
{
    DWORD_PTR count = 0;
    SendMessageTimeoutW(list, LB_GETCOUNT, 0, 0, SMTO_ABORTIFHUNG, kWaitMs, &count);
    std::wstring entries;
    for (WPARAM i = 0; i < count; ++i) {
        wchar_t entry[1024] = {};
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(entry), SMTO_ABORTIFHUNG,
                            kWaitMs, &ignored);
        entries += std::wstring(i ? L"|" : L"") + entry;
    }
    std::wstring wanted;
    for (std::size_t i = 1; i < words.size(); ++i)
        wanted += (i > 1 ? L"|" : L"") + words[i];
    Expect(entries, wanted, "list entries");
    DWORD_PTR selected = 0;
    SendMessageTimeoutW(list, LB_GETCURSEL, 0, 0, SMTO_ABORTIFHUNG, kWaitMs, &selected);
    Expect(std::to_wstring(static_cast<LRESULT>(selected)), words[0], "list selection");
}

void WriteBmp(const std::wstring& path, int width, int height, const std::vector<BYTE>& rows)
{
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = static_cast<DWORD>(file.bfOffBits + rows.size());
    std::ofstream out(std::filesystem::path(path), std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&info), sizeof info);
    out.write(reinterpret_cast<const char*>(rows.data()),
              static_cast<std::streamsize>(rows.size()));
    if (!out)
        Fail("cannot write " + Utf8FromWide(path));
}

// The dialog as it stands on the screen, frame and caption included; the whole screen
// without a dialog.
void Shot(HWND dialog, const std::wstring& path)
{
    if (dialog) {
        SetForegroundWindow(dialog);
        RedrawWindow(dialog, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    }
    Sleep(500);
    RECT frame;
    GetWindowRect(dialog ? dialog : GetDesktopWindow(), &frame);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    const HBITMAP picture = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = SelectObject(memory, picture);
    BitBlt(memory, 0, 0, width, height, screen, frame.left, frame.top, SRCCOPY);
    GdiFlush();
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    const auto* first = static_cast<const BYTE*>(bits);
    std::vector<BYTE> rows(first, first + stride * static_cast<std::size_t>(height));
    SelectObject(memory, old);
    DeleteObject(picture);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    WriteBmp(path, width, height, rows);
}

POINT CentreOf(const RECT& r)
{
    return {r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2};
}

// Centres may differ by the rounding of odd sizes.
void ExpectCentredOn(HWND window, const RECT& area, const std::string& what)
{
    RECT rect;
    GetWindowRect(window, &rect);
    const POINT got = CentreOf(rect);
    const POINT wanted = CentreOf(area);
    if (std::abs(got.x - wanted.x) > 1 || std::abs(got.y - wanted.y) > 1) {
        Fail(what + " centred at " + std::to_string(got.x) + "," + std::to_string(got.y) +
             ", not " + std::to_string(wanted.x) + "," + std::to_string(wanted.y));
    }
}

void ExpectCentredOnScreen(HWND dialog)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(dialog, MONITOR_DEFAULTTOPRIMARY), &monitor);
    ExpectCentredOn(dialog, monitor.rcWork, "the dialog");
}

void ExpectMessageOver(HWND dialog)
{
    HWND box = nullptr;
    if (!WaitFor([&] { return (box = FindMessageBox()) != nullptr; }))
        Fail("no message box");
    if (GetWindow(box, GW_OWNER) != dialog)
        Fail("the message box has another owner");
    RECT over;
    GetWindowRect(dialog, &over);
    ExpectCentredOn(box, over, "the message box");
}

std::vector<std::wstring> Words(const std::wstring& line)
{
    std::vector<std::wstring> words(1);
    for (std::size_t i = 0; i < line.size(); ++i) {
        const wchar_t c = line[i];
        if (c == L'\t') {
            words.emplace_back();
        } else if (c == L'\\' && i + 1 < line.size()) {
            const wchar_t next = line[++i];
            words.back() += next == L'n' ? L'\n' : next == L't' ? L'\t' : next;
        } else {
            words.back() += c;
        }
    }
    return words;
}

void Need(const std::vector<std::wstring>& words, std::size_t count)
{
    if (words.size() < count)
        Fail("too few words");
}

void RunStep(const std::vector<std::wstring>& w)
{
    const std::wstring& step = w[0];
    DWORD_PTR ignored = 0;
    if (step == L"launch") {
        Need(w, 2);
        Launch(w[1]);
    } else if (step == L"window") {
        Need(w, 2);
        Dialog(w[1]);
    } else if (step == L"gone") {
        Need(w, 2);
        if (!WaitFor([&] { return FindDialog(w[1]) == nullptr; }))
            Fail("the dialog stays open");
    } else if (step == L"field") {
        Need(w, 4);
        // A text that the window fills from a reading off its thread comes a little later.
        WaitFor([&] { return TextOf(Control(w[1], w[2])) == w[3]; });
        Expect(TextOf(Control(w[1], w[2])), w[3], "field " + Utf8FromWide(w[2]));
    } else if (step == L"type") {
        Need(w, 4);
        SendMessageTimeoutW(Control(w[1], w[2]), WM_SETTEXT, 0,
                            reinterpret_cast<LPARAM>(w[3].c_str()), SMTO_ABORTIFHUNG, kWaitMs,
                            &ignored);
    } else if (step == L"key") {
        Need(w, 4);
        const HWND control = FieldOf(Control(w[1], w[2]));
        const UINT key = KeyCode(w[3]);
        const UINT scan = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
        const LPARAM down = 1 | static_cast<LPARAM>(scan) << 16;
        PostMessageW(control, WM_KEYDOWN, key, down);
        PostMessageW(control, WM_KEYUP, key, down | 0xC0000000L);
    } else if (step == L"settle") {
        Need(w, 3);
        Settle(FieldOf(Control(w[1], w[2])));
    } else if (step == L"click") {
        Need(w, 3);
        PostMessageW(Control(w[1], w[2]), BM_CLICK, 0, 0);
    } else if (step == L"close") {
        Need(w, 2);
        PostMessageW(Dialog(w[1]), WM_SYSCOMMAND, SC_CLOSE, 0);
    } else if (step == L"list") {
        Need(w, 4);
        ExpectList(Control(w[1], w[2]), std::vector<std::wstring>(w.begin() + 3, w.end()));
    } else if (step == L"select") {
        Need(w, 4);
        const HWND list = Control(w[1], w[2]);
        SendMessageTimeoutW(list, LB_SETCURSEL, std::stoul(w[3]), 0, SMTO_ABORTIFHUNG, kWaitMs,
                            &ignored);
        // A click tells the dialog of the new selection; LB_SETCURSEL alone does not.
        SendMessageTimeoutW(GetParent(list), WM_COMMAND,
                            MAKEWPARAM(GetDlgCtrlID(list), LBN_SELCHANGE),
                            reinterpret_cast<LPARAM>(list), SMTO_ABORTIFHUNG, kWaitMs, &ignored);
    } else if (step == L"choose") {
        Need(w, 4);
        const HWND combo = Control(w[1], w[2]);
        SendMessageTimeoutW(combo, CB_SHOWDROPDOWN, TRUE, 0, SMTO_ABORTIFHUNG, kWaitMs, &ignored);
        DWORD_PTR chosen = 0;
        SendMessageTimeoutW(combo, CB_SETCURSEL, std::stoul(w[3]), 0, SMTO_ABORTIFHUNG, kWaitMs,
                            &chosen);
        if (static_cast<LRESULT>(chosen) != std::stol(w[3]))
            Fail("the drop-down has no entry " + Utf8FromWide(w[3]));
        const HWND edit = FieldOf(combo);
        const UINT scan = MapVirtualKeyW(VK_RETURN, MAPVK_VK_TO_VSC);
        const LPARAM down = 1 | static_cast<LPARAM>(scan) << 16;
        PostMessageW(edit, WM_KEYDOWN, VK_RETURN, down);
        PostMessageW(edit, WM_KEYUP, VK_RETURN, down | 0xC0000000L);
        const bool closed = WaitFor([&] {
            DWORD_PTR dropped = 1;
            SendMessageTimeoutW(combo, CB_GETDROPPEDSTATE, 0, 0, SMTO_ABORTIFHUNG, kWaitMs,
                                &dropped);
            return dropped == 0;
        });
        if (!closed)
            Fail("Enter does not close the drop-down");
    } else if (step == L"message") {
        Need(w, 4);
        Message(w[1], w[2], w[3]);
    } else if (step == L"no-message") {
        Need(w, 2);
        Dialog(w[1]);
        if (const HWND box = FindMessageBox())
            Fail("a message box is open: " + Quote(TextOf(box)));
    } else if (step == L"run") {
        Need(w, 4);
        const DWORD code = RunOther(w[1], w[2]);
        if (std::to_wstring(code) != w[3])
            Fail(Utf8FromWide(w[1]) + " exited with " + std::to_string(code));
    } else if (step == L"exit") {
        if (WaitForSingleObject(g_program.hProcess, kWaitMs) != WAIT_OBJECT_0) {
            Fail("the program is still running");
        }
    } else if (step == L"pick") {
        Need(w, 2);
        Pick(w[1]);
    } else if (step == L"pick-replacing") {
        Need(w, 2);
        Pick(w[1], true);
    } else if (step == L"resize") {
        Need(w, 4);
        SetWindowPos(Dialog(w[1]), nullptr, 0, 0, std::stoi(w[2]), std::stoi(w[3]),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (step == L"picker-types") {
        Need(w, 3);
        ExpectPickerTypes(std::vector<std::wstring>(w.begin() + 1, w.end()));
    } else if (step == L"caret") {
        Need(w, 3);
        const HWND field = FieldOf(Control(w[1], w[2]));
        const auto end = static_cast<DWORD>(TextOf(field).size());
        DWORD start = 0;
        DWORD stop = 0;
        const bool atEnd = WaitFor([&] {
            SendMessageTimeoutW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                                reinterpret_cast<LPARAM>(&stop), SMTO_ABORTIFHUNG, kWaitMs,
                                &ignored);
            return start == end && stop == end;
        });
        if (!atEnd) {
            Fail("caret at " + std::to_string(start) + "-" + std::to_string(stop) + ", not " +
                 std::to_string(end));
        }
    } else if (step == L"shot") {
        Need(w, 3);
        Shot(Dialog(w[1]), w[2]);
    } else if (step == L"shot-screen") {
        Need(w, 2);
        Shot(nullptr, w[1]);
    } else if (step == L"shot-message") {
        Need(w, 2);
        Shot(ShownMessageBox("any"), w[1]);
    } else if (step == L"answer") {
        Need(w, 2);
        Press(ShownMessageBox("any"), ButtonId(w[1]));
    } else if (step == L"syscommand") {
        Need(w, 3);
        PostMessageW(Dialog(w[1]), WM_SYSCOMMAND, std::stoul(w[2]), 0);
    } else if (step == L"dropdown") {
        Need(w, 3);
        const HWND combo = Control(w[1], w[2]);
        SendMessageTimeoutW(combo, CB_SHOWDROPDOWN, TRUE, 0, SMTO_ABORTIFHUNG, kWaitMs, &ignored);
    } else if (step == L"centred") {
        Need(w, 2);
        ExpectCentredOnScreen(Dialog(w[1]));
    } else if (step == L"message-over") {
        Need(w, 2);
        ExpectMessageOver(Dialog(w[1]));
    } else {
        Fail("unknown step");
    }
}

std::wstring ReadScript(const wchar_t* path)
{
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    if (!in)
        Fail("cannot read the script");
    std::stringstream bytes;
    bytes << in.rdbuf();
    return WideForDisplay(bytes.str());
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) {
        std::fputs("usage: driver SCRIPT\n", stderr);
        return 2;
    }
    int number = 0;
    std::wstring line;
    try {
        std::wistringstream script(ReadScript(argv[1]));
        while (std::getline(script, line)) {
            ++number;
            if (!line.empty() && line.back() == L'\r')
                line.pop_back();
            if (line.empty() || line[0] == L'#')
                continue;
            std::printf("step %d: %s\n", number, Utf8FromWide(line).c_str());
            std::fflush(stdout);
            RunStep(Words(line));
        }
    } catch (const Failure& failure) {
        std::printf("FAILED at step %d: %s\n", number, failure.why.c_str());
        if (g_program.hProcess)
            TerminateProcess(g_program.hProcess, 3);
        return 1;
    }
    if (g_program.hProcess && WaitForSingleObject(g_program.hProcess, 0) == WAIT_TIMEOUT) {
        std::printf("FAILED: the program is still running at the end of the script\n");
        TerminateProcess(g_program.hProcess, 3);
        return 1;
    }
    std::printf("all %d lines done\n", number);
    return 0;
}
