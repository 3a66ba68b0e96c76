#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/platform.h"
#include "app/settings_file.h"
#include "frontend/folders.h"
#include "logbuild/update_log.h"
#include "system/file_system.h"

namespace tarvoli {

// The main window: three path fields, the update, the pickers and the view buttons.
class CTarvoliDlg : public Dialog {
public:
    CTarvoliDlg(Platform& platform, FileSystem& fs);

    const DialogTemplate& Template() const override;
    bool OnInitDialog() override;
    void OnCommand(int controlId) override;
    KeyRoute PreTranslateMessage(int keyCode) override;
    void OnDropFiles(int controlId, const std::vector<std::string>& paths) override;
    // A recent log chosen in the log field's drop-down brings back its page folder and its
    // profile file.
    void OnFieldChoice(int controlId) override;
    // The close box leaves as "終了" does.
    void OnCancel() override;

    void OnUpdateLog();
    void OnOK();
    void OnOpenBaseLogDlg();
    void OnBrowseAdditions();
    void OnBrowseLog();
    void OnViewAdditions();
    void OnViewLog();
    void OnUndoLog();
    // Tells what the update would add, writing nothing.
    void OnPreviewUpdate();

    const std::string& programFolder() const { return programFolder_; }
    const RememberedFolders& rememberedFolders() const { return rememberedFolders_; }
    const FileLocations& fileLocations() const { return locations_; }
    // The logs updated lately, the newest first.
    const std::vector<RecentLog>& recentLogs() const { return recentLogs_; }

private:
    // The page that the update takes from the additions field, and the next pages picked
    // with it.
    struct FieldPages {
        std::string page;
        std::vector<std::string> nextPages;
    };

    // False when the pick was cancelled.
    bool Browse(int fieldId, int slot);
    // A picker of saved pages, in the slot's folder.
    PickRequest PagesRequest(int slot);
    FieldPages PagesInField() const;
    // The page first, then its next pages; the field shows the page and how many follow it.
    void ShowPages(std::vector<std::string> pages);
    // Asked for by the gap box: next pages of `page`, picked in its folder.
    std::optional<std::vector<std::string>> PickNextPages(const std::string& page);
    void View(const std::string& path);
    void Leave(DialogResult result);
    void RestoreFields(const RememberedFields& stored);
    // What "tarvoli.ini" keeps of the fields; nothing while they stand as at a first start,
    // so that a settings file of two lines stays one.
    std::optional<RememberedFields> FieldsToRemember();
    // A path of the fields as the settings file keeps it: a portable copy keeps what lies on
    // its drive relative to its folder. Restored gives it back.
    std::string Stored(const std::string& path);
    std::string Restored(std::string_view stored);
    // The slot's folder while it exists, else the user's documents folder.
    std::string StartFolder(int slot);
    // The log in the field is now `logPath` (typed, picked, dropped or made): the backup field
    // follows it, NAME.bak beside it, unless the user named a backup for that log in this
    // run. A name typed since the window last gave one counts as the user's, for `logPath`
    // when `typedWithIt` (both were typed before the command), else for the log before.
    void FollowLog(const std::string& logPath, bool typedWithIt);
    // Where the backup field's name lies for `logPath`.
    std::string BackupPathFor(const std::string& logPath) const;
    // The number in the field of kept backups; nothing (and a box saying so) when it holds none.
    std::optional<std::int32_t> KeptBackups();
    std::optional<std::int32_t> KeptBackupsShown() const;
    // Asks before an update replaces a file that is not the log's backup; true for はい.
    bool AskReplaceOthersBackup(const std::string& backupPath, const std::string& logPath);
    void ShowLastResult(std::int64_t postsAdded, const std::string& backupPath);
    // `logPath` was updated (or made) now, from a page in `pageFolder`: it becomes the newest
    // recent log, with the profile file in use, and the field's drop-down follows.
    void RememberRecentLog(const std::string& logPath, const std::string& pageFolder);
    void OfferRecentLogs();
    // The read behind the preview, which may take as long as an update's first pass: off the
    // window's thread, ShowPreview once it is done.
    void ReadPreview(const std::string& additionsPath, const std::string& logPath,
                     const std::string& backupPath, const UpdateOptions& options);
    void ShowPreview(const UpdateOutcome& preview);

    Platform& platform_;
    FileSystem& fs_;
    // Both live as long as the main window's run, which is the program's.
    std::string programFolder_;
    FileLocations locations_;
    RememberedFolders rememberedFolders_;
    // The backup name the window last put in its field: a field that holds it still is the
    // window's to change.
    std::string offeredBackupName_;
    // The log the backup field last followed.
    std::string followedLog_;
    // The backup name the user gave for a log in this run (or restored with it): log, name.
    std::optional<std::pair<std::string, std::string>> namedBackup_;
    // The pages last picked for the additions field and the text that they put there: while
    // the field holds that text, the update takes them all; once edited, the field's text is
    // the one page.
    std::vector<std::string> pickedPages_;
    std::string pickedPagesText_;
    // The profile file that the base-log dialog listed last, when not the default one.
    std::string profileFileInUse_;
    std::vector<RecentLog> recentLogs_;
    // The window's place as the settings gave it, kept while the window is not moved.
    std::string restoredPlace_;
};

}  // namespace tarvoli
