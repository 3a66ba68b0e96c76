; The Windows installer, made by scripts/build_windows.sh:
;   makensis -DVERSION=... -DRELEASE_DIR=... -DICON=... -DWIZARD_IMAGE=... -DOUT_FILE=... tarvoli.nsi
; Per-machine into Program Files, with a Start menu entry and an entry in Add/Remove
; Programs. The release folder's files go in as they are; the portable marker is not among
; them, so the installed program keeps tarvoli.ini in the user's %APPDATA%\Tarvoli.
; A 64-bit installer for the 64-bit program; it also runs where there is no 32-bit layer.
Target amd64-unicode
ManifestDPIAware true
; No file times in the installer, so that the same sources give the same installer.
SetDateSave off
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"
!include "x64.nsh"
!include "FileFunc.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tarvoli"

Name "Tarvoli ${VERSION}"
OutFile "${OUT_FILE}"
InstallDir "$PROGRAMFILES64\Tarvoli"
BrandingText "Tarvoli ${VERSION}"

VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=1041 "ProductName" "Tarvoli"
VIAddVersionKey /LANG=1041 "FileDescription" "Tarvoli セットアップ"
VIAddVersionKey /LANG=1041 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1041 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1041 "LegalCopyright" "Tarvoli developers"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
; The program's own picture beside the last page, not NSIS's.
!define MUI_WELCOMEFINISHPAGE_BITMAP "${WIZARD_IMAGE}"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${WIZARD_IMAGE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\Tarvoli.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Tarvoli を起動"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Japanese"

; A running Tarvoli.exe or tarvoli-cli.exe cannot be replaced or removed, and going on
; without it would leave two versions mixed: the user closes it first, or nothing is done.
; Each is opened for writing, which the system refuses while the program runs.
!macro CLOSE_TARVOLI_FIRST PREFIX STOPS
Function ${PREFIX}InUse
    ; $0: the file; $1 becomes 1 when it is in use.
    StrCpy $1 0
    IfFileExists "$0" 0 done
    ClearErrors
    FileOpen $2 "$0" a
    IfErrors 0 opened
    StrCpy $1 1
    Goto done
opened:
    FileClose $2
done:
FunctionEnd

Function ${PREFIX}CloseTarvoliFirst
check:
    StrCpy $0 "$INSTDIR\Tarvoli.exe"
    Call ${PREFIX}InUse
    StrCmp $1 1 running
    StrCpy $0 "$INSTDIR\tarvoli-cli.exe"
    Call ${PREFIX}InUse
    StrCmp $1 1 running
    Return
running:
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
        "Tarvoli が起動しています。$\r$\n$0$\r$\n$\r$\nTarvoli を終了してから「再試行」を押してください。「キャンセル」で${STOPS}" \
        /SD IDCANCEL IDRETRY check
    SetErrorLevel 2
    Quit
FunctionEnd
!macroend
!insertmacro CLOSE_TARVOLI_FIRST "" "インストールを中止します（何も変更しません）。"
!insertmacro CLOSE_TARVOLI_FIRST "un." "削除を中止します（何も変更しません）。"

Function .onInit
    SetShellVarContext all
    SetRegView 64
FunctionEnd

Function un.onInit
    SetShellVarContext all
    SetRegView 64
FunctionEnd

Section "Tarvoli"
    Call CloseTarvoliFirst
    SetOutPath "$INSTDIR"
    File "${RELEASE_DIR}\Tarvoli.exe"
    File "${RELEASE_DIR}\tarvoli-cli.exe"
    File "${RELEASE_DIR}\bbs.tvl"
    File "${RELEASE_DIR}\readme-ja.txt"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "$SMPROGRAMS\Tarvoli.lnk" "$INSTDIR\Tarvoli.exe" "" "$INSTDIR\Tarvoli.exe" 0

    ; An installed copy that took itself for a portable one kept its settings here: they
    ; move to the user's folder, unless that has settings of its own.
    IfFileExists "$INSTDIR\tarvoli.ini" 0 settings_moved
    SetShellVarContext current
    CreateDirectory "$APPDATA\Tarvoli"
    IfFileExists "$APPDATA\Tarvoli\tarvoli.ini" +2
    CopyFiles /SILENT "$INSTDIR\tarvoli.ini" "$APPDATA\Tarvoli"
    SetShellVarContext all
    Delete "$INSTDIR\tarvoli.ini"
settings_moved:

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Tarvoli"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Tarvoli.exe,0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Tarvoli developers"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ; In KiB, as Add/Remove Programs shows it.
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    IntFmt $0 "0x%08X" $0
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

; The user's own files in %APPDATA%\Tarvoli go only when the user says so; a silent
; uninstall keeps them.
Section "Uninstall"
    Call un.CloseTarvoliFirst
    Delete "$SMPROGRAMS\Tarvoli.lnk"
    Delete "$INSTDIR\Tarvoli.exe"
    Delete "$INSTDIR\tarvoli-cli.exe"
    Delete "$INSTDIR\bbs.tvl"
    Delete "$INSTDIR\readme-ja.txt"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"

    SetShellVarContext current
    IfFileExists "$APPDATA\Tarvoli\*.*" 0 settings_kept
    MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 \
        "設定 (tarvoli.ini) と自分用の掲示板情報 (bbs.tvl) のフォルダ$\r$\n$APPDATA\Tarvoli$\r$\nも削除しますか？" \
        /SD IDNO IDNO settings_kept
    RMDir /r "$APPDATA\Tarvoli"
settings_kept:
    SetShellVarContext all
SectionEnd
