#pragma once

#include <array>

#include "app/dialog_template.h"
#include "words/dialog_words.h"

namespace tarvoli {

// Positions and sizes are in units of this font, so another name or size rescales both forms.
inline constexpr std::string_view kDialogFontName = "ＭＳ Ｐゴシック";
inline constexpr int kDialogFontPoints = 9;

// Icon resource 128: the window icon, 16 x 16 and 32 x 32.
inline constexpr int kIconResourceId = 128;

// The main window, template 102.
inline constexpr int kMainDialogResourceId = 102;
inline constexpr int kIdAdditionsPath = 1000;
inline constexpr int kIdLogPath = 1001;
inline constexpr int kIdBackupPath = 1002;
inline constexpr int kIdUpdateLog = 1003;
inline constexpr int kIdOpenBaseLogDlg = 1004;
inline constexpr int kIdBrowseAdditions = 1005;
inline constexpr int kIdBrowseLog = 1006;
inline constexpr int kIdViewAdditions = 1010;
inline constexpr int kIdViewLog = 1011;
// Puts the backup back as the log in the log field.
inline constexpr int kIdUndoLog = 1012;
// How many backups an update keeps.
inline constexpr int kIdKeptBackups = 1013;
// What the last update did, until the next one.
inline constexpr int kIdLastResult = 1014;
// What an update would add, before it runs.
inline constexpr int kIdPreviewUpdate = 1015;

// A path field widens by as much as the buttons beside it move. If the main window grows by 40
// units, the additions field goes from 120 to 160 wide and ends at 165, while its browse button
// moves from 127 to 167: the gap of 2 stays.
inline constexpr std::uint32_t kPathFieldStyle = kBorder | kAutoHScroll | kTabStop | kGrowWidth;
// A label's access key takes the focus to the field after it.
inline constexpr std::uint32_t kCaptionStyle = kLeftAligned | kGrowWidth;
inline constexpr std::uint32_t kBesideFieldStyle = kTabStop | kFollowRight;

// In the order of the layout, which Tab follows: each field, then its buttons.
inline constexpr std::array kMainDialogControls = {
    ControlDef{kIdStatic, ControlKind::Label, kAdditionsLabel, 5, 5, 120, 8, kCaptionStyle},
    ControlDef{kIdAdditionsPath, ControlKind::Edit, "", 5, 15, 120, 12, kPathFieldStyle},
    ControlDef{kIdBrowseAdditions, ControlKind::PushButton, kBrowseAdditionsButton, 127, 15, 30, 12,
               kBesideFieldStyle},
    ControlDef{kIdViewAdditions, ControlKind::PushButton, kViewAdditionsButton, 159, 15, 36, 12,
               kBesideFieldStyle},
    ControlDef{kIdStatic, ControlKind::Label, kLogLabel, 5, 35, 120, 8, kCaptionStyle},
    ControlDef{kIdLogPath, ControlKind::Edit, "", 5, 45, 120, 12, kPathFieldStyle | kDropDown},
    ControlDef{kIdBrowseLog, ControlKind::PushButton, kBrowseLogButton, 127, 45, 30, 12,
               kBesideFieldStyle},
    ControlDef{kIdViewLog, ControlKind::PushButton, kViewLogButton, 159, 45, 36, 12,
               kBesideFieldStyle},
    ControlDef{kIdStatic, ControlKind::Label, kBackupLabel, 5, 70, 120, 8, kCaptionStyle},
    ControlDef{kIdBackupPath, ControlKind::Edit, "", 5, 80, 190, 12, kPathFieldStyle},
    ControlDef{kIdStatic, ControlKind::Label, kKeptBackupsLabel, 5, 101, 90, 8, kLeftAligned},
    ControlDef{kIdKeptBackups, ControlKind::Edit, "", 97, 99, 24, 12,
               kBorder | kAutoHScroll | kTabStop},
    ControlDef{kIdPreviewUpdate, ControlKind::PushButton, kPreviewUpdateButton, 127, 98, 68, 14,
               kTabStop},
    ControlDef{kIdUpdateLog, ControlKind::PushButton, kUpdateLogButton, 200, 14, 85, 14,
               kBesideFieldStyle},
    ControlDef{kIdOk, ControlKind::DefaultPushButton, kExitButton, 200, 44, 85, 14,
               kBesideFieldStyle},
    ControlDef{kIdOpenBaseLogDlg, ControlKind::PushButton, kOpenBaseLogDlgButton, 200, 79, 85, 14,
               kBesideFieldStyle},
    ControlDef{kIdUndoLog, ControlKind::PushButton, kUndoLogButton, 200, 98, 85, 14,
               kBesideFieldStyle},
    ControlDef{kIdLastResult, ControlKind::Label, "", 5, 118, 280, 26,
               kLeftAligned | kVerbatim | kGrowWidth},
};

inline constexpr DialogTemplate kMainDialogTemplate{
    kMainDialogResourceId,
    kMainDialogCaption,
    290,
    149,
    kDialogFontName,
    kDialogFontPoints,
    kModalFrame | kMinimizeBox | kPopup | kVisible | kCaption | kSystemMenu | kAppWindow |
        kCentred | kResizable | kMaximizeBox,
    kMainDialogControls,
};

// The base-log dialog, template 129.
inline constexpr int kBaseLogDialogResourceId = 129;
inline constexpr int kIdSourcePath = 1000;
inline constexpr int kIdBaseLogPath = 1001;
inline constexpr int kIdBrowseSource = 1003;
inline constexpr int kIdBrowseBaseLog = 1004;
inline constexpr int kIdChangeProfileFile = 1005;
inline constexpr int kIdProfileList = 1009;
// What the chosen profile finds on the chosen page.
inline constexpr int kIdPageSummary = 1010;
// Makes a profile file from the page to start from.
inline constexpr int kIdSuggestProfile = 1011;
// Stops the reading for the page summary; enabled only while it runs.
inline constexpr int kIdStopReading = 1012;

inline constexpr std::array kBaseLogDialogControls = {
    ControlDef{kIdStatic, ControlKind::Label, kSourceLabel, 5, 5, 150, 8, kCaptionStyle},
    ControlDef{kIdSourcePath, ControlKind::Edit, "", 5, 15, 158, 12, kPathFieldStyle},
    ControlDef{kIdBrowseSource, ControlKind::PushButton, kBrowseSourceButton, 165, 15, 30, 12,
               kBesideFieldStyle},
    ControlDef{kIdStatic, ControlKind::Label, kBaseLogLabel, 5, 40, 150, 8, kCaptionStyle},
    ControlDef{kIdBaseLogPath, ControlKind::Edit, "", 5, 50, 158, 12, kPathFieldStyle},
    ControlDef{kIdBrowseBaseLog, ControlKind::PushButton, kBrowseBaseLogButton, 165, 50, 30, 12,
               kBesideFieldStyle},
    ControlDef{kIdStatic, ControlKind::Label, kProfileListLabel, 5, 75, 90, 8, kLeftAligned},
    ControlDef{
        kIdProfileList, ControlKind::ListBox, "", 5, 85, 190, 50,
        kBorder | kVScroll | kNotify | kNoIntegralHeight | kTabStop | kGrowWidth | kGrowHeight},
    // Above the list's right end, after the list in tab order: the label's access key reaches
    // the list.
    ControlDef{kIdSuggestProfile, ControlKind::PushButton, kSuggestProfileButton, 100, 71, 95, 12,
               kBesideFieldStyle},
    ControlDef{kIdPageSummary, ControlKind::Label, "", 5, 139, 143, 26,
               kLeftAligned | kVerbatim | kGrowWidth | kFollowBottom},
    ControlDef{kIdStopReading, ControlKind::PushButton, kStopReadingButton, 150, 139, 45, 12,
               kTabStop | kFollowRight | kFollowBottom},
    ControlDef{kIdOk, ControlKind::DefaultPushButton, kCreateButton, 5, 170, 50, 14,
               kTabStop | kFollowBottom},
    ControlDef{kIdChangeProfileFile, ControlKind::PushButton, kChangeProfileFileButton, 70, 170, 70,
               14, kTabStop | kFollowRight | kFollowBottom},
    ControlDef{kIdCancel, ControlKind::PushButton, kCancelButtonOfBaseLogDlg, 145, 170, 50, 14,
               kTabStop | kFollowRight | kFollowBottom},
};

inline constexpr DialogTemplate kBaseLogDialogTemplate{
    kBaseLogDialogResourceId,
    kBaseLogDialogCaption,
    200,
    190,
    kDialogFontName,
    kDialogFontPoints,
    kModalFrame | kPopup | kVisible | kCaption | kSystemMenu | kCentred | kResizable,
    kBaseLogDialogControls,
};

// The gap box of Windows, template 130: the question, then its three answers. The first, the
// default, writes nothing by itself.
inline constexpr int kGapBoxResourceId = 130;
inline constexpr int kIdGapQuestion = 1000;
inline constexpr int kIdPickNextPages = 1001;
inline constexpr int kIdUpdateAnyway = 1002;

inline constexpr std::array kGapBoxControls = {
    ControlDef{kIdGapQuestion, ControlKind::Label, "", 7, 7, 266, 116,
               kLeftAligned | kVerbatim | kGrowWidth | kGrowHeight},
    ControlDef{kIdPickNextPages, ControlKind::DefaultPushButton, kPickNextPagesButton, 7, 128, 90,
               14, kTabStop | kFollowBottom},
    ControlDef{kIdUpdateAnyway, ControlKind::PushButton, kUpdateAnywayButton, 103, 128, 80, 14,
               kTabStop | kFollowBottom},
    ControlDef{kIdCancel, ControlKind::PushButton, kGapCancelButton, 213, 128, 60, 14,
               kTabStop | kFollowRight | kFollowBottom},
};

inline constexpr DialogTemplate kGapBoxTemplate{
    kGapBoxResourceId,
    kGapBoxCaption,
    280,
    149,
    kDialogFontName,
    kDialogFontPoints,
    kModalFrame | kPopup | kVisible | kCaption | kSystemMenu | kCentred,
    kGapBoxControls,
};

}  // namespace tarvoli
