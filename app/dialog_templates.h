#pragma once

#include <array>

#include "app/dialog_template.h"

namespace tarvoli {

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

inline constexpr std::uint32_t kPathFieldStyle = kBorder | kAutoHScroll | kTabStop;

inline constexpr std::array kMainDialogControls = {
    ControlDef{kIdAdditionsPath, ControlKind::Edit, "", 5, 15, 145, 12, kPathFieldStyle},
    ControlDef{kIdLogPath, ControlKind::Edit, "", 5, 45, 145, 12, kPathFieldStyle},
    ControlDef{kIdBackupPath, ControlKind::Edit, "", 5, 80, 145, 12, kPathFieldStyle},
    ControlDef{kIdUpdateLog, ControlKind::PushButton, "ログの更新(Endkey)", 175, 5, 40, 25,
               kMultiline | kTabStop},
    ControlDef{kIdOk, ControlKind::DefaultPushButton, "終了", 175, 45, 40, 14, kTabStop},
    ControlDef{kIdOpenBaseLogDlg, ControlKind::PushButton, "基本ログ\n作成へ", 175, 65, 40, 25,
               kMultiline | kTabStop},
    ControlDef{kIdBrowseAdditions, ControlKind::PushButton, "...", 140, 5, 10, 10, kTabStop},
    ControlDef{kIdBrowseLog, ControlKind::PushButton, "...", 140, 35, 10, 10, kTabStop},
    ControlDef{kIdStatic, ControlKind::Label, "追加分のファイル", 5, 5, 70, 8, kLeftAligned},
    ControlDef{kIdStatic, ControlKind::Label, "ログファイル", 5, 35, 70, 8, kLeftAligned},
    ControlDef{kIdStatic, ControlKind::Label, "バックアップファイル名", 5, 70, 67, 8, kLeftAligned},
    ControlDef{kIdViewAdditions, ControlKind::PushButton, "確認", 150, 5, 15, 20,
               kMultiline | kTabStop},
    ControlDef{kIdViewLog, ControlKind::PushButton, "確認", 150, 35, 15, 20, kMultiline | kTabStop},
};

inline constexpr DialogTemplate kMainDialogTemplate{
    kMainDialogResourceId,
    "Tarvoli",
    219,
    99,
    kDialogFontName,
    kDialogFontPoints,
    kModalFrame | kMinimizeBox | kPopup | kVisible | kCaption | kSystemMenu | kAppWindow | kCentred,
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

inline constexpr std::array kBaseLogDialogControls = {
    ControlDef{kIdSourcePath, ControlKind::Edit, "", 5, 15, 160, 12, kPathFieldStyle},
    ControlDef{kIdBaseLogPath, ControlKind::Edit, "", 5, 50, 160, 12, kPathFieldStyle},
    ControlDef{kIdProfileList, ControlKind::ListBox, "", 5, 85, 160, 50,
               kBorder | kVScroll | kNotify | kNoIntegralHeight | kTabStop},
    ControlDef{kIdOk, ControlKind::DefaultPushButton, "作成", 5, 145, 50, 14, kTabStop},
    ControlDef{kIdCancel, ControlKind::PushButton, "ｷｬﾝｾﾙ", 115, 145, 50, 14, kTabStop},
    ControlDef{kIdBrowseSource, ControlKind::PushButton, "...", 155, 5, 10, 10, kTabStop},
    ControlDef{kIdBrowseBaseLog, ControlKind::PushButton, "...", 155, 40, 10, 10, kTabStop},
    ControlDef{kIdStatic, ControlKind::Label, "作成元となるログファイル", 5, 5, 80, 8,
               kLeftAligned},
    ControlDef{kIdStatic, ControlKind::Label, "基本ログファイル名", 5, 40, 70, 8, kLeftAligned},
    ControlDef{kIdStatic, ControlKind::Label, "掲示板情報", 5, 75, 100, 8, kLeftAligned},
    ControlDef{kIdChangeProfileFile, ControlKind::PushButton, "tvlファイル変更", 60, 145, 50, 14,
               kTabStop},
};

inline constexpr DialogTemplate kBaseLogDialogTemplate{
    kBaseLogDialogResourceId,
    "基本ログ作成",
    174,
    165,
    kDialogFontName,
    kDialogFontPoints,
    kModalFrame | kPopup | kVisible | kCaption | kSystemMenu | kCentred,
    kBaseLogDialogControls,
};

}  // namespace tarvoli
