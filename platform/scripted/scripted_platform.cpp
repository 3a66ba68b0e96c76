#include "platform/scripted/scripted_platform.h"

#include <stdexcept>

namespace tarvoli {

namespace {

// The folder with and without its final separator name the same folder.
std::string Trimmed(std::string folder)
{
    // A lone "/" is kept, since trimming it would leave no path: "/a//" becomes "/a", but "/"
    // stays "/".
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) {
        folder.pop_back();
    }
    return folder;
}

// `folder` is one of `folders` or inside one (`within`).
bool IsListed(const std::set<std::string>& folders, const std::string& folder, bool within)
{
    const std::string path = Trimmed(folder);
    for (const std::string& listed : folders) {
        const std::string root = Trimmed(listed);
        if (path == root) {
            return true;
        }
        // The character after the root must be a separator: with "/a" listed, "/a/b" lies inside,
        // while "/ab" merely starts alike.
        if (within && path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
            (path[root.size()] == '/' || path[root.size()] == '\\')) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Matches the listed folder itself and not what lies below it, so a subfolder of a read-only
// folder can still be writable. The error code keeps a failed disk query from throwing; it counts
// as no.
bool ScriptedFolders::CanWriteIn(const std::string& folder)
{
    std::error_code ec;
    return !IsListed(readOnlyFolders, folder, false) && std::filesystem::is_directory(folder, ec);
}

bool ScriptedFolders::MakeFolder(const std::string& folder)
{
    // Unlike CanWriteIn, this also refuses folders below a listed one, and a refusal leaves no
    // record.
    if (IsListed(readOnlyFolders, folder, true)) {
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    madeFolders.push_back(folder);
    // Asks the disk rather than create_directories, which returns false for a folder that already
    // exists.
    return std::filesystem::is_directory(folder, ec);
}

bool ScriptedFolders::IsFolder(const std::string& folder)
{
    std::error_code ec;
    return !folder.empty() && std::filesystem::is_directory(folder, ec);
}

DialogResult ScriptedPlatform::RunModal(Dialog& dialog, Window* owner)
{
    const int ownerTemplate = owner ? static_cast<ScriptedWindow*>(owner)->templateId() : 0;
    ScriptedWindow window(*this, dialog.Template(), dialog);
    // Attached before OnInitDialog, which may already fill fields or end the dialog.
    dialog.AttachWindow(&window);
    dialog.OnInitDialog();
    const bool shown = window.open();
    if (shown) {
        // A dialog that ended in OnInitDialog takes no session, so the next run gets it.
        Session session;
        if (!sessions.empty()) {
            // Taken off the queue before it runs: the session may open another dialog, whose
            // RunModal takes the next one.
            session = std::move(sessions.front());
            sessions.pop_front();
        }
        if (session) {
            session(dialog, window);
        }
        if (window.open()) {
            window.CloseBox();
        }
    }
    dialog.AttachWindow(nullptr);
    const DialogResult result = *window.result();
    // Recorded at the end, so a dialog opened during this one comes before it in `runs`.
    runs.push_back({dialog.Template().resourceId, ownerTemplate, shown, result});
    return result;
}

ScriptedWindow::ScriptedWindow(ScriptedPlatform& platform, const DialogTemplate& form,
                               Dialog& dialog)
    : platform_(platform), form_(form), dialog_(dialog)
{
    for (const ControlDef& c : form.controls) {
        if (c.kind == ControlKind::Edit || (c.kind == ControlKind::Label && c.id != kIdStatic)) {
            fields_[c.id] = std::string(c.text);
        }
        if (c.kind == ControlKind::ListBox) {
            // The lookup alone creates an empty list, so that ListEntries can use at() on a list
            // nothing was added to.
            lists_[c.id];
            selections_[c.id] = -1;
        }
    }
}

const ControlDef& ScriptedWindow::Control(int controlId, ControlKind kind) const
{
    const ControlDef* c = form_.Find(controlId);
    // A wrong id is a fault in the dialog, never a user's doing.
    if (!c || c->kind != kind) {
        throw std::logic_error("no such control in the template");
    }
    return *c;
}

const ControlDef& ScriptedWindow::TextControl(int controlId) const
{
    const ControlDef* c = form_.Find(controlId);
    if (!c || (c->kind != ControlKind::Edit && c->kind != ControlKind::Label)) {
        throw std::logic_error("no such field or label in the template");
    }
    return *c;
}

std::string ScriptedWindow::FieldText(int controlId) const
{
    TextControl(controlId);
    return fields_.at(controlId);
}

void ScriptedWindow::SetFieldText(int controlId, std::string_view text)
{
    const bool field = TextControl(controlId).kind == ControlKind::Edit;
    fields_[controlId] = std::string(text);
    // As on both desktops, a field tells of every new text, a label of none.
    if (field && open()) {
        dialog_.OnControlChanged(controlId);
    }
}

void ScriptedWindow::SetFieldChoices(int controlId, const std::vector<std::string>& choices)
{
    Control(controlId, ControlKind::Edit);
    choices_[controlId] = choices;
}

const std::vector<std::string>& ScriptedWindow::FieldChoices(int controlId) const
{
    static const std::vector<std::string> none;
    const auto found = choices_.find(controlId);
    return found == choices_.end() ? none : found->second;
}

void ScriptedWindow::ChooseFieldChoice(int controlId, std::size_t index)
{
    SetFieldText(controlId, FieldChoices(controlId).at(index));
    if (open()) {
        dialog_.OnFieldChoice(controlId);
    }
}

// An index outside the list clears the selection, and an open dialog is told all the same.
void ScriptedWindow::ClickListEntry(int controlId, int index)
{
    SelectListEntry(controlId, index);
    if (open()) {
        dialog_.OnControlChanged(controlId);
    }
}

void ScriptedWindow::ResetList(int controlId)
{
    Control(controlId, ControlKind::ListBox);
    lists_[controlId].clear();
    selections_[controlId] = -1;
}

void ScriptedWindow::AddListEntry(int controlId, std::string_view text)
{
    Control(controlId, ControlKind::ListBox);
    lists_[controlId].emplace_back(text);
}

void ScriptedWindow::SelectListEntry(int controlId, int index)
{
    Control(controlId, ControlKind::ListBox);
    const auto size = static_cast<int>(lists_[controlId].size());
    // With three entries, index 2 is kept, while 3 or -1 leaves nothing selected, which is -1.
    selections_[controlId] = (index >= 0 && index < size) ? index : -1;
}

int ScriptedWindow::ListSelection(int controlId) const
{
    Control(controlId, ControlKind::ListBox);
    return selections_.at(controlId);
}

const std::vector<std::string>& ScriptedWindow::ListEntries(int controlId) const
{
    Control(controlId, ControlKind::ListBox);
    return lists_.at(controlId);
}

void ScriptedWindow::EndDialog(DialogResult result)
{
    if (!result_) {
        result_ = result;
    }
    CancelRead();
}

class ScriptedWindow::HeldRead : public ReadControl {
public:
    HeldRead(ScriptedWindow& window, std::shared_ptr<BackgroundRead> read)
        : window_(window), read_(std::move(read))
    {
    }
    bool Cancelled() const override { return cancelled_; }
    void Progress(std::string text) override
    {
        if (!cancelled_ && window_.open()) {
            window_.platform_.readProgress.push_back(text);
            read_->OnProgress(text);
        }
    }
    void Run()
    {
        read_->Run(*this);
        if (!cancelled_ && window_.open()) {
            cancelled_ = true;
            ++window_.platform_.readsDone;
            read_->OnDone();
        }
    }
    void Cancel() { cancelled_ = true; }

private:
    ScriptedWindow& window_;
    std::shared_ptr<BackgroundRead> read_;
    bool cancelled_ = false;
};

void ScriptedWindow::StartRead(std::shared_ptr<BackgroundRead> read)
{
    CancelRead();
    held_ = std::make_shared<HeldRead>(*this, std::move(read));
    if (!platform_.holdReads) {
        RunHeldRead();
    }
}

void ScriptedWindow::EnableControl(int controlId, bool enabled)
{
    if (form_.Find(controlId) == nullptr) {
        throw std::logic_error("no such control in the template");
    }
    if (enabled) {
        disabled_.erase(controlId);
    } else {
        disabled_.insert(controlId);
    }
}

void ScriptedWindow::CancelRead()
{
    if (held_) {
        held_->Cancel();
    }
}

bool ScriptedWindow::RunHeldRead()
{
    if (!held_) {
        return false;
    }
    const std::shared_ptr<HeldRead> read = std::move(held_);
    read->Run();
    return true;
}

MessageChoice ScriptedWindow::ShowMessage(std::string_view text, MessageStyle style)
{
    platform_.messages.push_back(
        {form_.resourceId, open(), std::string(text), style, DefaultChoice(style)});
    if (platform_.messageAnswers.empty()) {
        return platform_.enterClosesBoxes ? DefaultChoice(style) : MessageChoice::Ok;
    }
    const MessageChoice answer = platform_.messageAnswers.front();
    platform_.messageAnswers.pop_front();
    // A box without it has no such button to press.
    if (answer == MessageChoice::No && style != MessageStyle::PickUpdateCancelWarning) {
        throw std::logic_error("no いいえ of its own in this box");
    }
    return answer;
}

std::optional<std::string> ScriptedWindow::PickFile(const PickRequest& request)
{
    platform_.pickRequests.push_back({form_.resourceId, request});
    if (platform_.picks.empty()) {
        return std::nullopt;
    }
    std::optional<std::string> answer = std::move(platform_.picks.front());
    platform_.picks.pop_front();
    return answer;
}

std::optional<std::vector<std::string>> ScriptedWindow::PickFiles(const PickRequest& request)
{
    platform_.pickRequests.push_back({form_.resourceId, request, true});
    if (platform_.filePicks.empty()) {
        if (platform_.picks.empty()) {
            return std::nullopt;
        }
        std::optional<std::string> one = std::move(platform_.picks.front());
        platform_.picks.pop_front();
        if (!one) {
            return std::nullopt;
        }
        return std::vector<std::string>{std::move(*one)};
    }
    // Read before the pop destroys the front entry. A scripted empty list is returned as such,
    // distinct from a cancel.
    const bool cancelled = !platform_.filePicks.front();
    std::vector<std::string> files =
        cancelled ? std::vector<std::string>{} : std::move(*platform_.filePicks.front());
    platform_.filePicks.pop_front();
    if (cancelled) {
        return std::nullopt;
    }
    return files;
}

OpenOutcome ScriptedWindow::OpenWithRegisteredProgram(const std::string& path)
{
    platform_.opened.push_back(path);
    if (platform_.openResults.empty()) {
        return OpenOutcome::Started;
    }
    const OpenOutcome result = platform_.openResults.front();
    platform_.openResults.pop_front();
    return result;
}

void ScriptedWindow::Click(int controlId)
{
    const ControlDef* c = form_.Find(controlId);
    if (!c || (c->kind != ControlKind::PushButton && c->kind != ControlKind::DefaultPushButton)) {
        throw std::logic_error("no such button in the template");
    }
    // A disabled button takes no click.
    if (open() && Enabled(controlId)) {
        dialog_.OnCommand(controlId);
    }
}

void ScriptedWindow::PressKey(int keyCode)
{
    if (!open()) {
        return;
    }
    if (dialog_.PreTranslateMessage(keyCode) == KeyRoute::Swallow) {
        return;
    }
    platform_.keysPassedOn.push_back(keyCode);
    // The dialog may end itself in PreTranslateMessage and still pass the key on; then the key is
    // recorded but neither Enter nor Escape acts.
    if (!open()) {
        return;
    }
    if (keyCode == kKeyEnter) {
        // The first default button in template order gets the command; without one, Enter does
        // nothing.
        for (const ControlDef& c : form_.controls) {
            if (c.kind == ControlKind::DefaultPushButton) {
                dialog_.OnCommand(c.id);
                return;
            }
        }
    } else if (keyCode == kKeyEscape) {
        dialog_.OnCancel();
    }
}

void ScriptedWindow::DropFiles(int controlId, const std::vector<std::string>& paths)
{
    // kIdStatic stands for the window outside its controls, so it needs no entry in the template.
    if (controlId != kIdStatic && !form_.Find(controlId)) {
        throw std::logic_error("no such control in the template");
    }
    if (open()) {
        dialog_.OnDropFiles(controlId, paths);
    }
}

void ScriptedWindow::CloseBox()
{
    if (open()) {
        dialog_.OnCancel();
    }
}

}  // namespace tarvoli
