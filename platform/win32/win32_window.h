#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/dialog_template.h"
#include "app/platform.h"
#include "app/worker_read.h"

namespace tarvoli {

class Win32Platform;
// Posted to a dialog's window by a read off its thread: the lParam is a
// std::function<void()>* for the window's thread to run, and delete, by RunPostedCall.
inline constexpr UINT kPostedCallMessage = WM_APP + 1;
void RunPostedCall(LPARAM call);

// One running dialog's window.
class Win32Window : public Window {
public:
    Win32Window(Win32Platform& platform, HWND window, HWND owner)
        : platform_(platform), window_(window), owner_(owner)
    {
    }
    ~Win32Window() override { CancelRead(); }
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    HWND handle() const { return window_; }
    // The edit field of a control: the control itself, or the one inside a combo box.
    static HWND EditOf(HWND control);
    // A tooltip over each edit field of `form` that shows the field's whole text.
    void AddFieldTips(const DialogTemplate& form);
    // The field's text has changed: its tooltip follows.
    void FieldChanged(int controlId);
    // The user typed in a field: a choice of its drop-down is new again.
    void FieldTyped() { takenChoice_.clear(); }
    // Where `form` put each control and how large the window was, before any resizing.
    void RecordLayout(const DialogTemplate& form);
    // The controls follow the window's client area as the template says.
    void FollowSize();
    // The window's size as it was made, which it is never made smaller than.
    SIZE minimumSize() const { return minimumSize_; }
    bool ended() const { return ended_; }
    DialogResult result() const { return result_; }

    std::string FieldText(int controlId) const override;
    void SetFieldText(int controlId, std::string_view text) override;
    void ResetList(int controlId) override;
    void AddListEntry(int controlId, std::string_view text) override;
    void SelectListEntry(int controlId, int index) override;
    int ListSelection(int controlId) const override;
    void EndDialog(DialogResult result) override;
    MessageChoice ShowMessage(std::string_view text, MessageStyle style) override;
    std::optional<std::string> PickFile(const PickRequest& request) override;
    std::optional<std::vector<std::string>> PickFiles(const PickRequest& request) override;
    OpenOutcome OpenWithRegisteredProgram(const std::string& path) override;
    void SetFieldChoices(int controlId, const std::vector<std::string>& choices) override;
    // The drop-down of field `controlId` has an entry chosen: it goes into the field. False
    // for a control that is no such field, when nothing is chosen, and for a second notice of
    // the choice just taken (the system may send two for one).
    bool TakeChoice(int controlId);
    std::optional<WindowPlace> Place() const override;
    void MoveTo(const WindowPlace& place) override;
    void MarkPlaced() { userPlaced_ = true; }
    void StartRead(std::shared_ptr<BackgroundRead> read) override;
    void CancelRead() override;
    void EnableControl(int controlId, bool enabled) override;

private:
    // Once the dialog has ended, or while it is not yet shown, what it opens belongs to its
    // owner, so that it stands over a window the user can see.
    HWND BoxOwner() const;
    HWND Control(int controlId) const { return GetDlgItem(window_, controlId); }
    HWND FieldOf(int controlId) const { return EditOf(Control(controlId)); }
    // The edit field shows as much of its text from the start as its caret lets it.
    static void ShowFromStart(HWND field);

    struct Placed {
        HWND control;
        std::uint32_t style;
        ControlBox box;
    };

    Win32Platform& platform_;
    HWND window_;
    HWND owner_;
    std::vector<Placed> placed_;
    SIZE baseClient_{};
    SIZE minimumSize_{};
    HWND tips_ = nullptr;
    bool ended_ = false;
    // Moved or resized by the user, or put somewhere by MoveTo.
    bool userPlaced_ = false;
    DialogResult result_ = DialogResult::Cancel;
    std::shared_ptr<WorkerRead> read_;
    // The entry that TakeChoice last put into a field, until the field is set otherwise.
    int takenChoiceOf_ = kIdStatic;
    std::wstring takenChoice_;
};

}  // namespace tarvoli
