#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/dialog_template.h"
#include "system/system_folders.h"

namespace tarvoli {

class Dialog;

// What the dialogs' behaviour needs of a desktop platform. Every text crossing this
// interface is UTF-8, paths included; a backend converts at its own edge.

enum class DialogResult { Ok = 1, Cancel = 2 };

// In every box that asks, OK and はい are the answers that write, so the default button (the
// one that Enter presses) is the other one: see DefaultChoice.
enum class MessageStyle {
    Ok,                   // an OK button only
    OkCancelInformation,  // OK and Cancel, with the information icon
    OkWarning,            // an OK button, with the warning icon
    OkInformation,        // an OK button, with the information icon
    OkError,              // an OK button, with the error icon
    YesNoWarning,         // はい and いいえ, with the warning icon
    YesNoQuestion,        // はい and いいえ, with the question icon
    // The gap box: 「次のページを選ぶ」 (No), 「このまま更新」 (Ok) and キャンセル, with the
    // warning icon; Escape is キャンセル. On Windows a dialog of its own (kGapBoxTemplate).
    PickUpdateCancelWarning,
    // 再試行 (Ok) and キャンセル, with the warning icon: a file that another program holds.
    RetryCancelWarning,
};

// はい comes back as Ok; いいえ as Cancel. In the gap box 「このまま更新」 is Ok,
// 「次のページを選ぶ」 No.
enum class MessageChoice { Ok, Cancel, No };

// The default button of a box: for a question, the answer that writes nothing.
constexpr MessageChoice DefaultChoice(MessageStyle style)
{
    switch (style) {
        case MessageStyle::OkCancelInformation:
        case MessageStyle::YesNoWarning:
        case MessageStyle::YesNoQuestion:
        case MessageStyle::RetryCancelWarning:
            return MessageChoice::Cancel;
        case MessageStyle::PickUpdateCancelWarning:
            return MessageChoice::No;
        case MessageStyle::Ok:
        case MessageStyle::OkWarning:
        case MessageStyle::OkInformation:
        case MessageStyle::OkError:
            break;
    }
    return MessageChoice::Ok;
}

enum class OpenOutcome {
    Started,            // the registered program is on its way
    NoSuchFile,         // nothing by that name
    OpenerDidNotStart,  // the system could not hand the file on
};

enum class PickMode {
    MustExist,  // the chosen file must exist
    NewFile,    // a save picker: a new file's name; the system asks before an existing one
};

enum class PickContent {
    Any,        // the request's own filter, if it has one
    HtmlPages,  // saved pages and logs: HTML files offered, every file chosen at first
};

// A file picker. Empty texts mean "none": the picker then does what it does by itself.
struct PickRequest {
    PickMode mode = PickMode::MustExist;
    PickContent content = PickContent::Any;
    std::string initialFolder;
    // Pairs of description and pattern, each followed by "|", closed by one more "|":
    // "Profiles(*.tvl)|*.tvl|All(*.*)|*.*||". Patterns may hold several, split by ";".
    std::string filter;
    std::string defaultExtension;  // without the dot
    std::string initialName;
};

// A window's place on the screen, in pixels: its frame's top left corner and its inner size.
struct WindowPlace {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const WindowPlace&, const WindowPlace&) = default;
};

// Key codes as the key rule sees them; modifiers are never looked at.
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyEscape = 27;
inline constexpr int kKeyEnd = 35;

enum class KeyRoute {
    PassOn,   // the ordinary handling of the key follows
    Swallow,  // the key goes no further
};

// What a read running off the window's thread may ask, from that thread.
class ReadControl {
public:
    virtual ~ReadControl() = default;
    // True once the read is cancelled: it should end soon; nothing of it is used.
    virtual bool Cancelled() const = 0;
    // A text that tells how far it is, handed to OnProgress on the window's thread.
    virtual void Progress(std::string text) = 0;
};

// A read of files that may take long or never end (a page of gigabytes, a file that only
// the system can end), done off the window's thread so that the window keeps answering.
// Run alone runs on the worker and touches no window; the others run on the window's thread.
class BackgroundRead {
public:
    virtual ~BackgroundRead() = default;
    virtual void Run(ReadControl& control) = 0;
    // Each progress text in turn, while the read is still wanted.
    virtual void OnProgress(const std::string& text) { (void)text; }
    // Once Run has returned, unless the read was cancelled or the window has ended.
    virtual void OnDone() = 0;
};

// One running dialog's window, as its behaviour sees it. Controls are named by their ids
// in the dialog's template.
class Window {
public:
    virtual ~Window() = default;

    virtual std::string FieldText(int controlId) const = 0;
    virtual void SetFieldText(int controlId, std::string_view text) = 0;

    // Lists keep their entries in the order added; entry i stays entry i.
    virtual void ResetList(int controlId) = 0;
    virtual void AddListEntry(int controlId, std::string_view text) = 0;
    // An index outside the list selects nothing.
    virtual void SelectListEntry(int controlId, int index) = 0;
    // The selected entry's index, or -1 when none is selected.
    virtual int ListSelection(int controlId) const = 0;

    // The window closes at once; the modal run returns once the running handler returns.
    // Message boxes shown after it still work and are owned by the dialog's owner.
    virtual void EndDialog(DialogResult result) = 0;

    // Modal, owned by this window; returns when the box is closed.
    virtual MessageChoice ShowMessage(std::string_view text, MessageStyle style) = 0;

    // Modal, owned by this window. The chosen file's full path, or nothing when the user
    // cancels. A confirmed pick makes the chosen file's folder the process's current
    // folder, so later relative paths are taken from there.
    virtual std::optional<std::string> PickFile(const PickRequest& request) = 0;
    // The same for one or more files that exist (the request's mode is not looked at): their
    // full paths, in the order that the system's picker gives them, or nothing when the
    // user cancels. The current folder becomes the first file's folder.
    virtual std::optional<std::vector<std::string>> PickFiles(const PickRequest& request) = 0;

    // Starts opening `path`, exactly as given, with the program registered for it, and
    // returns without waiting for that program.
    virtual OpenOutcome OpenWithRegisteredProgram(const std::string& path) = 0;

    // Texts that the edit field offers in a drop-down, in this order, in place of any before.
    // Choosing one puts it into the field and then tells OnFieldChoice. A desktop without a
    // drop-down offers nothing.
    virtual void SetFieldChoices(int controlId, const std::vector<std::string>& choices)
    {
        (void)controlId;
        (void)choices;
    }

    // Where the window stands now, once the user has moved or resized it or MoveTo has put
    // it somewhere; nothing before, and where the desktop does not say.
    virtual std::optional<WindowPlace> Place() const { return std::nullopt; }
    // Puts the window there and at that size, as far as the screens and the window's least
    // size allow; a desktop that cannot leaves it where it is.
    virtual void MoveTo(const WindowPlace& place) { (void)place; }
    // Starts `read` off the window's thread and returns at once. One read at a time: one
    // still running is cancelled first; the window's end cancels it too. A read that never
    // returns is left to itself: nothing ever waits for it.
    virtual void StartRead(std::shared_ptr<BackgroundRead> read) = 0;
    // Cancels the running read, if any: nothing of it reaches the window any more.
    virtual void CancelRead() = 0;

    // A disabled control takes no input and looks it.
    virtual void EnableControl(int controlId, bool enabled) = 0;
};

class Platform {
public:
    virtual ~Platform() = default;

    // Where the program's files are, as the system has them.
    virtual SystemFolders& Folders() = 0;

    // Makes the window of `dialog` from its template, owned by `owner` (null: none), calls
    // its OnInitDialog and runs it until it ends. A dialog ended during OnInitDialog is
    // never shown.
    virtual DialogResult RunModal(Dialog& dialog, Window* owner) = 0;

    // A profile name (Shift-JIS bytes) as it is shown on screen.
    virtual std::string DecodeProfileName(std::string_view shiftJisName) = 0;

    // True for a path that names the same file whatever the current folder is, and for one
    // that a folder cannot be put in front of ("\\x" and "C:x" on Windows).
    virtual bool IsAbsolutePath(std::string_view path) const = 0;

    // What the view buttons say when the system could not hand a file on to its program.
    virtual std::string OpenerFailureMessage() const = 0;

    // A line of the settings file (a folder, or a field's path) as UTF-8. A line that is not
    // UTF-8 is one of the settings of Tarvoli 0.6, in the system's ANSI code page (Shift-JIS).
    virtual std::string FolderFromSettings(std::string_view stored) = 0;
    // A folder or a path as the settings file keeps it: where Tarvoli 0.6 can read it, in the
    // form that its settings take, as long as nothing is lost that way.
    virtual std::string FolderForSettings(std::string_view folder) = 0;
};

// The behaviour of one dialog, written once for every platform. The backend calls these
// while the dialog runs; `window()` is valid from OnInitDialog until the run returns.
class Dialog {
public:
    virtual ~Dialog() = default;

    virtual const DialogTemplate& Template() const = 0;

    // Once the controls exist. True puts the keyboard focus on the first tab stop.
    virtual bool OnInitDialog() = 0;

    // A click on the push button `controlId`; also Enter on the default button.
    virtual void OnCommand(int controlId) = 0;

    // A key going down while the window or one of its controls has the focus, before the
    // key is handled. The ordinary handling of a dialog then follows: Enter presses the
    // default button, Escape is OnCancel.
    virtual KeyRoute PreTranslateMessage(int keyCode)
    {
        (void)keyCode;
        return KeyRoute::PassOn;
    }

    // Files dropped on the control `controlId`, or elsewhere on the window (kIdStatic): full
    // paths, in the order the system gives them.
    virtual void OnDropFiles(int controlId, const std::vector<std::string>& paths)
    {
        (void)controlId;
        (void)paths;
    }

    // The text of the edit field or the selection of the list `controlId` has changed: by the
    // user, and on some platforms also through the window's own setters.
    virtual void OnControlChanged(int controlId) { (void)controlId; }

    // The user chose an entry of the drop-down of the edit field `controlId`, which holds it.
    virtual void OnFieldChoice(int controlId) { (void)controlId; }

    // The close box, the system menu's close, Escape.
    virtual void OnCancel() { window().EndDialog(DialogResult::Cancel); }

    Window& window() const { return *window_; }
    // For backends: the window that the dialog runs in, or null once it has ended.
    void AttachWindow(Window* w) { window_ = w; }

private:
    Window* window_ = nullptr;
};

}  // namespace tarvoli
