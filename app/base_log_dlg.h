#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/platform.h"
#include "formats/board_profile.h"
#include "frontend/proven_profile.h"
#include "frontend/suggested_profile_file.h"
#include "system/file_system.h"

namespace tarvoli {

// Where the two path pickers start; an empty one starts in the user's documents folder.
struct BaseLogStartFolders {
    std::string source;
    std::string baseLog;
    // Where a profile file made in the dialog is proposed: the settings folder, beside the
    // user's "bbs.tvl". Empty: the documents folder.
    std::string profiles;
};

// The base-log dialog: a source page, a new log's path and a profile from the list.
// One object serves one opening.
class CBaseLogDlg : public Dialog {
public:
    // `profileFile` is the default profile file, loaded at each opening.
    // `profileFileInUse`, the profile file the dialog listed when it was last open, is
    // listed in its place while it loads.
    CBaseLogDlg(Platform& platform, FileSystem& fs, std::string profileFile,
                BaseLogStartFolders startFolders = {}, std::string profileFileInUse = {});

    const DialogTemplate& Template() const override;
    bool OnInitDialog() override;
    void OnCommand(int controlId) override;
    void OnDropFiles(int controlId, const std::vector<std::string>& paths) override;
    void OnControlChanged(int controlId) override;

    // The create command.
    void OnOK();
    void OnBrowseSource();
    void OnBrowseBaseLog();
    void OnChangeProfileFile();
    // Makes a profile file from the page to start from, off the window's thread; shows what
    // it finds, then saves it where the user says and lists it, its profile selected.
    void OnSuggestProfile();
    // キャンセル beside the page summary: the reading that runs (the summary's, the create's
    // check, 掲示板情報を作る) stops, and nothing of it is used.
    void OnStopReading();

    const ProfileTable& profileTable() const { return table_; }
    // The path of the base log this opening made; nothing when it made none.
    const std::optional<std::string>& createdLog() const { return createdLog_; }
    // The page that the last create command took.
    const std::string& sourcePage() const { return sourcePath_; }
    // The profile file the list shows when it is not the default one; empty when it is.
    std::string listedProfileFile() const
    {
        return listedFileSigned_ ? listedFile_ : std::string();
    }

private:
    // What runs off the window's thread, for キャンセル's text.
    enum class Reading { None, Summary, PostsCheck, Suggestion };

    void ListProfileNames();
    // The create, once it is known whether the page has posts (nothing: not checked, as the
    // create command refuses the input anyway).
    void Create(const std::string& source, const std::string& baseLog, int slot,
                std::optional<bool> pageHasPosts);
    // The summary field tells the reading, キャンセル beside it takes it back.
    void StartReading(Reading reading);
    void EndReading();
    // The suggestion's outcome: why there is none, or what it finds and the save.
    void OfferSuggestion(const std::string& source, PageRead read, const ProvenProfile& proven);
    // The suggested profile file at `path`, whole or not at all; false when nothing was written.
    bool WriteProfileFile(const std::string& path, const std::string& text);
    // What the chosen profile finds on the chosen page, under the list, read off the
    // window's thread.
    void ShowPageSummary();
    // A bad page's question before the log is made; true to go on.
    bool MayCreateWithoutPosts(const std::string& source);
    // The log's first update, from the page it was made from, when the user wants it.
    void OfferToAddPagePosts(const std::string& source, const std::string& log);
    // The picked path, also put into the field; nothing when cancelled.
    std::optional<std::string> PickInto(int fieldId, PickMode mode, const std::string& folder);
    std::string StartIn(const std::string& folder);

    Platform& platform_;
    FileSystem& fs_;
    std::string profileFile_;
    std::string profileFileInUse_;
    // The profile file the list shows, as the check reads it again.
    std::string listedFile_;
    bool listedFileSigned_ = false;
    BaseLogStartFolders startFolders_;
    ProfileTable table_;
    // Bound to the two fields; the fields only ever get these empty texts back.
    std::string sourcePath_;
    std::string baseLogPath_;
    std::optional<std::string> createdLog_;
    // The log that the save picker gave, where the system has asked before replacing a file.
    std::optional<std::string> confirmedLog_;
    Reading reading_ = Reading::None;
};

}  // namespace tarvoli
