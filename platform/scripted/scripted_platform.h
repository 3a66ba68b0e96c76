#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/platform.h"

namespace tarvoli {

class ScriptedWindow;

// Folders for tests: the program's path and the user's folder as the script says, real
// folders of the test's own that are read-only only as the script says.
class ScriptedFolders : public SystemFolders {
public:
    std::string ProgramPath() override { return programPath; }
    std::string_view PathSeparators() const override { return separators; }
    std::string UserFolder() override { return userFolder; }
    std::string DataFolder(const std::string& programFolder) override
    {
        return programFolder + dataFolderFromProgram;
    }
    bool CanWriteIn(const std::string& folder) override;
    bool MakeFolder(const std::string& folder) override;
    std::string DocumentsFolder() override { return documentsFolder; }
    // The test's own folders, as they stand on disk.
    bool IsFolder(const std::string& folder) override;

    // The script.
    std::string programPath = "/opt/tarvoli/tarvoli";
    // The test machine's own, so that paths made with std::filesystem split as it splits them.
    std::string separators = std::filesystem::path::preferred_separator == '\\' ? "\\/" : "/";
    std::string userFolder;  // empty: the system names none
    std::string dataFolderFromProgram = "../share/tarvoli/";
    std::string documentsFolder = "/home/user/Documents/";
    std::set<std::string> readOnlyFolders;  // no file can be made in them, nor a folder

    // The record.
    std::vector<std::string> madeFolders;
};

// A platform for tests: it records what the dialogs ask of it and answers message boxes,
// pickers and the shell from a script. Windows are plain records of their controls.
class ScriptedPlatform : public Platform {
public:
    // What one modal run of a dialog does once it is open: the user's actions. When the
    // script leaves the dialog open, the user closes it with the close box.
    using Session = std::function<void(Dialog&, ScriptedWindow&)>;

    struct Message {
        int ownerTemplate;  // the template of the window that showed it
        bool ownerOpen;     // whether that window was still open
        std::string text;
        MessageStyle style;
        MessageChoice defaultChoice;  // what Enter answers
    };
    struct Pick {
        int ownerTemplate;
        PickRequest request;
        bool severalFiles = false;  // a picker that takes one or more files
    };
    struct Run {
        int templateId;
        int ownerTemplate;  // 0 without an owner
        bool shown;         // false when the dialog ended while it initialised
        DialogResult result;
    };

    SystemFolders& Folders() override { return folders; }
    DialogResult RunModal(Dialog& dialog, Window* owner) override;
    // Shown as the bytes stand; tests compare them with the file's. Each name asked for is
    // recorded, so that a test sees which names were taken for Shift-JIS.
    std::string DecodeProfileName(std::string_view shiftJisName) override
    {
        decodedNames.emplace_back(shiftJisName);
        return std::string(shiftJisName);
    }
    std::vector<std::string> decodedNames;
    // The test machine's own rule, as for the separators.
    bool IsAbsolutePath(std::string_view path) const override
    {
        return std::filesystem::path(path).has_root_path();
    }
    std::string OpenerFailureMessage() const override { return openerFailure; }
    std::string FolderFromSettings(std::string_view stored) override
    {
        return fromSettings ? fromSettings(stored) : std::string(stored);
    }
    std::string FolderForSettings(std::string_view folder) override
    {
        return forSettings ? forSettings(folder) : std::string(folder);
    }

    // The script.
    ScriptedFolders folders;
    std::deque<Session> sessions;              // one per modal run, in order
    std::deque<MessageChoice> messageAnswers;  // default Ok, or Enter's as below
    bool enterClosesBoxes = false;             // a box without an answer takes its default button
    std::deque<std::optional<std::string>> picks;  // default: cancelled
    // For pickers of several files; while it is empty they take their answer from `picks`,
    // as one file.
    std::deque<std::optional<std::vector<std::string>>> filePicks;
    std::deque<OpenOutcome> openResults;  // default: started
    std::string openerFailure = "opener failed";
    // Reads off the window's thread run at once, inside StartRead, unless they are held:
    // then each waits for the test's RunHeldRead.
    bool holdReads = false;
    // The settings file's folder lines; none: kept as they are.
    std::function<std::string(std::string_view)> fromSettings;
    std::function<std::string(std::string_view)> forSettings;

    // The record.
    std::vector<Message> messages;
    std::vector<Pick> pickRequests;
    std::vector<std::string> opened;
    std::vector<Run> runs;
    std::vector<int> keysPassedOn;          // keys that reached their ordinary handling
    std::vector<std::string> readProgress;  // progress texts that reached a window
    int readsDone = 0;                      // reads whose end reached their window
};

class ScriptedWindow : public Window {
public:
    ScriptedWindow(ScriptedPlatform& platform, const DialogTemplate& form, Dialog& dialog);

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
    std::optional<WindowPlace> Place() const override { return place_; }
    void MoveTo(const WindowPlace& place) override { place_ = place; }
    void StartRead(std::shared_ptr<BackgroundRead> read) override;
    void CancelRead() override;
    void EnableControl(int controlId, bool enabled) override;
    bool Enabled(int controlId) const { return disabled_.count(controlId) == 0; }

    // The worker's side, with held reads: runs the read started last, as its worker would,
    // and hands its end to the window unless it was cancelled or the window has ended.
    // False when no read is held.
    bool RunHeldRead();
    bool ReadHeld() const { return held_ != nullptr; }

    // The user's side.
    // The user chooses entry `index` of the field's drop-down.
    void ChooseFieldChoice(int controlId, std::size_t index);
    const std::vector<std::string>& FieldChoices(int controlId) const;
    // The user moves or resizes the window.
    void MoveWindow(const WindowPlace& place) { place_ = place; }
    void Click(int controlId);
    // A key going down in the window: the key rule first, then a dialog's ordinary
    // handling (Enter presses the default button, Escape cancels).
    void PressKey(int keyCode);
    void CloseBox();
    // Files dropped on the control `controlId`, or on the window elsewhere (kIdStatic).
    void DropFiles(int controlId, const std::vector<std::string>& paths);
    // The user clicks an entry of a list. A selection made through SelectListEntry tells the
    // dialog nothing, as on Windows.
    void ClickListEntry(int controlId, int index);

    const std::vector<std::string>& ListEntries(int controlId) const;
    bool open() const { return !result_.has_value(); }
    std::optional<DialogResult> result() const { return result_; }
    int templateId() const { return form_.resourceId; }

private:
    const ControlDef& Control(int controlId, ControlKind kind) const;
    // An edit field, or a label with an id of its own.
    const ControlDef& TextControl(int controlId) const;

    ScriptedPlatform& platform_;
    const DialogTemplate& form_;
    Dialog& dialog_;
    std::map<int, std::string> fields_;
    std::map<int, std::vector<std::string>> lists_;
    std::map<int, std::vector<std::string>> choices_;
    std::optional<WindowPlace> place_;
    std::map<int, int> selections_;
    std::optional<DialogResult> result_;
    std::set<int> disabled_;
    class HeldRead;
    std::shared_ptr<HeldRead> held_;
};

}  // namespace tarvoli
