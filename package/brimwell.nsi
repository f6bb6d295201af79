; The setup program of Brimwell 1.0 Beta, for makensis (NSIS 3).
; tools/package.sh passes the folders of the payload:
;   PROGRAM_DIR  the Windows build: the program, brimwell-cli, the font and its licence
;   STARTER_NSH  the generated list of starter hats (install and remove)
;   OUT_FILE     where the setup program goes
;   WINDOWS_NEEDED  the oldest Windows the programs run on, as _WIN32_WINNT
;                (from cmake/minimum_windows.txt, which the build reads too)
Unicode true
SetCompressor /SOLID lzma
!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "nsDialogs.nsh"
!include "FileFunc.nsh"
!include "WinVer.nsh"

; ProgramName, ProgramVersion
!define PROGRAM_NAME "Brimwell 1.0 Beta"
!define PROGRAM_VERSION "1.0.0.0"
!define PROGRAM_EXE "Brimwell 1.0 Beta.exe"
!define CLI_EXE "brimwell-cli.exe"
; CompanyName, CopyrightString
!define COMPANY "^^Nadrel^^"
!define COPYRIGHT "Brimwell by ^^Nadrel^^, (c) 2009"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PROGRAM_NAME}"

; The name players know for the oldest Windows the programs run on.
!if "${WINDOWS_NEEDED}" == "0x0600"
  !define WINDOWS_NEEDED_NAME "Windows Vista"
!else if "${WINDOWS_NEEDED}" == "0x0601"
  !define WINDOWS_NEEDED_NAME "Windows 7"
!else if "${WINDOWS_NEEDED}" == "0x0602"
  !define WINDOWS_NEEDED_NAME "Windows 8"
!else if "${WINDOWS_NEEDED}" == "0x0603"
  !define WINDOWS_NEEDED_NAME "Windows 8.1"
!else if "${WINDOWS_NEEDED}" == "0x0A00"
  !define WINDOWS_NEEDED_NAME "Windows 10"
!else
  !error "WINDOWS_NEEDED=${WINDOWS_NEEDED}: no name for this Windows version"
!endif

Name "${PROGRAM_NAME}"
OutFile "${OUT_FILE}"
; InstallerWindowTitle: <ProgramName> <ProgramVersion> Setup
Caption "${PROGRAM_NAME} ${PROGRAM_VERSION} Setup"
UninstallCaption "${PROGRAM_NAME} ${PROGRAM_VERSION} Uninstall"
; InstallerBandText: <ProgramName> Setup; the uninstaller's footer says
; Uninstall ($Footer is set in .onInit and un.onInit).
Var Footer
BrandingText "${PROGRAM_NAME} $Footer"
; DefinedPath <ProgramFiles>\<ProgramName>\, which the user may change
; (NormalDefinedPath 1, ReadPathFromRegistry 0, DisallowPathChange 0)
InstallDir "$PROGRAMFILES\${PROGRAM_NAME}"
; An upgrade goes where the earlier installation is, so the player's files
; there (custom_hats, settings.ini, backup.cfg, log.txt) stay with the program.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
; Program Files needs an administrator; the program itself asks for nothing.
RequestExecutionLevel admin
; BKUseGradient 1, BKVertical 1: grey (128, 128, 128) at the top to white
; (255, 255, 255) at the bottom; BKText empty, BKShowCopyright 0: no text.
BGGradient 808080 FFFFFF notext
ShowInstDetails show
ShowUninstDetails show

; The setup's own version record.
VIProductVersion "${PROGRAM_VERSION}"
VIAddVersionKey /LANG=1033 "ProductName" "${PROGRAM_NAME}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${PROGRAM_VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PROGRAM_NAME} installer"
VIAddVersionKey /LANG=1033 "FileVersion" "${PROGRAM_VERSION}"
VIAddVersionKey /LANG=1033 "CompanyName" "${COMPANY}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${COPYRIGHT}"

; The wizard's pictures: header and side picture (our own artwork).
!define MUI_ICON "..\shell\assets\brimwell.ico"
; UseClassicUninstallerIcon 1
!define MUI_UNICON "${NSISDIR}\Contrib\Graphics\Icons\classic-uninstall.ico"
!define MUI_HEADERIMAGE
; Header.bmp is drawn at the header's own size, 150 x 57 pixels; where the
; header is larger (other fonts, other scaling) it grows to the header's
; height and keeps its proportions.
!define MUI_HEADERIMAGE_BITMAP "assets\Header.bmp"
!define MUI_HEADERIMAGE_BITMAP_STRETCH AspectFitHeight
!define MUI_HEADERIMAGE_UNBITMAP "assets\Header.bmp"
!define MUI_WELCOMEFINISHPAGE_BITMAP "assets\Wizard.bmp"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "assets\Wizard.bmp"
!define MUI_ABORTWARNING

; Pages: ShowInformation 0 and ShowLicense 0, so no information and no
; licence page; the destination folder; the Start-menu group
; (CreateGroup 1); the copying; the finish page.
; The folder chosen is where Brimwell's own folder goes (see OwnFolder).
!define MUI_DIRECTORYPAGE_TEXT_TOP "Setup will install ${PROGRAM_NAME} in a folder of its own, named ${PROGRAM_NAME}, inside the folder you choose (an earlier installation's folder is used as it is). $_CLICK"
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE OwnFolder
!insertmacro MUI_PAGE_DIRECTORY
Var StartMenuFolder
!define MUI_STARTMENUPAGE_DEFAULTFOLDER "${PROGRAM_NAME}"
!insertmacro MUI_PAGE_STARTMENU Application $StartMenuFolder
!insertmacro MUI_PAGE_INSTFILES
; ShowLaunchProgramCheckbox 1: LPProgramPath <DefaultInstallPath>\Brimwell 1.0 Beta.exe, run as a program,
; without the setup's administrator token (see RunAsTheDesktopWould)
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION RunAsTheDesktopWould
; ShowOpenReadmeCheckbox 1: ORProgramPath <DefaultInstallPath>\Readme.txt, opened as a document
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\Readme.txt"
; ShowRestartComputerCheckbox 0, ShowViewDocumentationCheckbox 0, ShowVisitWebsiteCheckbox 0
!define MUI_FINISHPAGE_NOREBOOTSUPPORT
; ShowCopyrightNotice 1
!define MUI_FINISHPAGE_TEXT "${PROGRAM_NAME} has been installed.$\r$\n$\r$\n${COPYRIGHT}"
!insertmacro MUI_PAGE_FINISH

; The confirm page, with the choice to put the game's hats back first.
UninstPage custom un.ConfirmShow un.ConfirmLeave
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

!include "${STARTER_NSH}"

; Explorer runs with the player's own token, so the program it starts is
; virtualised like every later run from the desktop and changes the files
; the game reads, not the ones an administrator would see. Wine has no token
; to shed, and its explorer shows folders instead of starting programs.
Function RunAsTheDesktopWould
  ClearErrors
  EnumRegKey $0 HKCU "Software\Wine" 0
  ${If} ${Errors}
    Exec '"$WINDIR\explorer.exe" "$INSTDIR\${PROGRAM_EXE}"'
  ${Else}
    Exec '"$INSTDIR\${PROGRAM_EXE}"'
  ${EndIf}
FunctionEnd

; This user's VirtualStore folder for a folder (its path without the
; drive): where Windows keeps the files a normal run of the program wrote
; there. Brimwell reads and writes those copies whenever they exist.
; The uninstaller works for all users otherwise, so the context is set back.
!macro VirtualStoreFolder Result Folder
  SetShellVarContext current
  StrCpy ${Result} "${Folder}" "" 2
  StrCpy ${Result} "$LOCALAPPDATA\VirtualStore${Result}"
  SetShellVarContext all
!macroend


; The window program holds this mutex while it runs (shell/main.cpp). Files
; of a running program can't be replaced or removed, and its window would
; go on showing hats the uninstaller took out of the game: so the setup and
; the uninstaller wait until Brimwell is closed, or stop. A mutex another
; account's Brimwell made may be hidden from this one: "access denied" is
; an answer too.
!define RUNNING_MUTEX "Global\Brimwell 1.0 Beta is running"
Var Running  ; 1 when Brimwell still runs and the player chose Cancel
!macro RefuseWhileRunningFunction un
Function ${un}RefuseWhileRunning
  StrCpy $Running 0
  check:
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${RUNNING_MUTEX}") p.r0 ?e'
    Pop $1  ; the last error
    ${If} $0 != 0
      System::Call 'kernel32::CloseHandle(p r0)'
    ${ElseIf} $1 != 5  ; ERROR_ACCESS_DENIED
      Return
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${PROGRAM_NAME} is running. Close Brimwell first (every window of it, for every user of this computer), then press Retry." /SD IDCANCEL IDRETRY check
  StrCpy $Running 1
  SetErrorLevel 2
FunctionEnd
!macroend
!insertmacro RefuseWhileRunningFunction ""
!insertmacro RefuseWhileRunningFunction "un."

; UninstallOlder 1: an earlier installation is removed first, but only once
; the player has pressed Install, so that Cancel on any page before leaves
; it working.
Var EarlierDir
Var EarlierUninstaller

Function .onInit
  StrCpy $Footer "Setup"
  Call RefuseOlderWindows
  ; A machine-wide install: the shortcuts are for all users, like the
  ; uninstall entry.
  SetShellVarContext all
  ReadRegStr $EarlierDir HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ReadRegStr $EarlierUninstaller HKLM "${UNINSTALL_KEY}" "UninstallString"
  ${If} $EarlierUninstaller != ""
  ${AndIfNot} ${Silent}
    MessageBox MB_OKCANCEL|MB_ICONINFORMATION "An earlier installation of ${PROGRAM_NAME} was found in $EarlierDir.$\r$\n$\r$\nIt will be uninstalled first, when you press Install; until then it stays as it is." IDOK +2
    Abort
  ${EndIf}
FunctionEnd

; Before any page: on an older Windows the programs would not even start.
Function RefuseOlderWindows
  ${WinVerGetMajor} $0
  ${WinVerGetMinor} $1
  IntOp $0 $0 << 8
  IntOp $0 $0 | $1
  ${If} $0 < ${WINDOWS_NEEDED}
    MessageBox MB_OK|MB_ICONSTOP "Brimwell needs ${WINDOWS_NEEDED_NAME} or later." /SD IDOK
    SetErrorLevel 3
    Quit
  ${EndIf}
FunctionEnd

; Runs the earlier installation's uninstaller in its folder, keeping the
; player's files there; the new files then take the place of the old.
Function RemoveEarlierInstallation
  ${If} $EarlierUninstaller == ""
    Return
  ${EndIf}
  DetailPrint "Removing the earlier installation from $EarlierDir..."
  ClearErrors
  ExecWait '$EarlierUninstaller /S _?=$EarlierDir' $0
  ${If} ${Errors}
    ; Its uninstaller is gone: the new files and entry replace the old.
    DetailPrint "The earlier installation has no uninstaller; its files are replaced."
  ${ElseIf} $0 != 0
    MessageBox MB_OK|MB_ICONSTOP "The earlier installation of ${PROGRAM_NAME} in $EarlierDir could not be uninstalled, so nothing was installed.$\r$\n$\r$\nUninstall it from the list of installed programs, then run this setup again." /SD IDOK
    SetErrorLevel 2
    Abort "The earlier installation could not be uninstalled; nothing was installed."
  ${Else}
    Delete "$EarlierDir\Uninstall.exe"
    RMDir "$EarlierDir"
  ${EndIf}
FunctionEnd

; Brimwell goes into a folder of its own, so that it never overwrites, and
; its uninstaller never deletes, another program's files of the same name
; (a game's Readme.txt or Uninstall.exe): "Brimwell 1.0 Beta" inside the
; folder chosen, unless that folder already is Brimwell's (named so, the
; earlier installation's, or holding Brimwell's two programs). Run when the
; directory page is left and again before the copying, for /D= too; a
; second run keeps what the first chose.
Function OwnFolder
  StrCpy $0 "$INSTDIR" "" -1
  ${If} $0 == "\"
    StrCpy $INSTDIR "$INSTDIR" -1  ; a drive's root, "C:\"
  ${EndIf}
  ${GetFileName} "$INSTDIR" $0
  ${If} $0 == "${PROGRAM_NAME}"
  ${OrIf} $INSTDIR == $EarlierDir
    Return
  ${EndIf}
  ${If} ${FileExists} "$INSTDIR\${PROGRAM_EXE}"
  ${AndIf} ${FileExists} "$INSTDIR\${CLI_EXE}"
    Return
  ${EndIf}
  StrCpy $INSTDIR "$INSTDIR\${PROGRAM_NAME}"
FunctionEnd

; A folder outside Program Files gets what its parent allows, often writing
; for every user; yet the elevated uninstaller runs brimwell-cli.exe from it
; and Uninstall.exe is started from it as administrator. So it gets the
; permissions of Program Files: owned by the administrators, changed by them
; and the system, read and run by users. icacls ships with every Windows
; Brimwell runs on; it is run by its full path, never looked up.
Var Icacls
!macro Icacls Arguments
  ${If} $Icacls == 0
    nsExec::ExecToStack '"$SYSDIR\icacls.exe" ${Arguments}'
    Pop $Icacls  ; the exit status, or "error" when it could not run
    Pop $1       ; what it printed
  ${EndIf}
!macroend
!macro ReturnIfInside Folder
  StrCpy $1 "${Folder}\"
  StrLen $2 $1
  StrCpy $3 "$INSTDIR" $2
  ${If} $3 == $1
    Return  ; Program Files' own permissions are inherited
  ${EndIf}
!macroend
Function ProtectFolder
  !insertmacro ReturnIfInside "$PROGRAMFILES"
  !insertmacro ReturnIfInside "$PROGRAMFILES64"
  DetailPrint "Giving $INSTDIR the permissions of Program Files..."
  StrCpy $Icacls 0
  ; The owner first, who could otherwise give any permission back; then
  ; every file's own permissions away; then the folder's, which its files
  ; and folders inherit. Brimwell's own folder is Brimwell's alone, all of
  ; it; of an earlier installation's folder under another name only the
  ; folder itself, whatever else lies in it.
  ${GetFileName} "$INSTDIR" $0
  ${If} $0 == "${PROGRAM_NAME}"
    !insertmacro Icacls '"$INSTDIR" /setowner *S-1-5-32-544 /T /C /Q'
    !insertmacro Icacls '"$INSTDIR" /reset /T /C /Q'
  ${Else}
    !insertmacro Icacls '"$INSTDIR" /setowner *S-1-5-32-544 /Q'
  ${EndIf}
  !insertmacro Icacls '"$INSTDIR" /inheritance:r /grant:r *S-1-5-32-544:(OI)(CI)F *S-1-5-18:(OI)(CI)F *S-1-5-32-545:(OI)(CI)RX /Q'
  ${If} $Icacls != 0
    DetailPrint "icacls: $1"
    MessageBox MB_OK|MB_ICONSTOP "Setup could not set the permissions of $INSTDIR (icacls ended with $Icacls), so every user of this computer could change the programs there that the uninstaller runs as administrator. Nothing was installed.$\r$\n$\r$\nRun the setup again and choose a folder inside Program Files." /SD IDOK
    RMDir "$INSTDIR"  ; only when it is empty: made just now
    SetErrorLevel 2
    Abort "The permissions of $INSTDIR could not be set; nothing was installed."
  ${EndIf}
FunctionEnd

Section "Brimwell" Main
  SectionIn RO
  Call RefuseWhileRunning
  ${If} $Running == 1
    Abort "${PROGRAM_NAME} is running; nothing was installed."
  ${EndIf}
  Call OwnFolder
  Call RemoveEarlierInstallation
  CreateDirectory "$INSTDIR"
  Call ProtectFolder
  SetOutPath "$INSTDIR"
  File "/oname=${PROGRAM_EXE}" "${PROGRAM_DIR}\${PROGRAM_EXE}"
  File "/oname=${CLI_EXE}" "${PROGRAM_DIR}\${CLI_EXE}"
  File "/oname=Worms 3D Font.ttf" "${PROGRAM_DIR}\Worms 3D Font.ttf"
  File "/oname=Worms 3D Font license.txt" "${PROGRAM_DIR}\Worms 3D Font license.txt"
  File "/oname=Readme.txt" "${README_TXT}"
  File "/oname=background.jpg" "..\shell\assets\background.jpg"
  File "assets\logo.jpg"
  ; The catalogue folder must exist, even without starter hats.
  CreateDirectory "$INSTDIR\custom_hats"
  SetOutPath "$INSTDIR\custom_hats"
  !insertmacro InstallStarterHats
  SetOutPath "$INSTDIR"

  ; CreateUninstaller 1, CreateAddRemoveEntry 1
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PROGRAM_NAME}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${PROGRAM_VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${COMPANY}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${PROGRAM_EXE}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  SectionGetSize ${Main} $0  ; in KB, what the list of installed programs shows
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0

  ; CreateGroup 1, CreateUninstallShortcut 1, CreateInternetLink 0
  !insertmacro MUI_STARTMENU_WRITE_BEGIN Application
    CreateDirectory "$SMPROGRAMS\$StartMenuFolder"
    CreateShortcut "$SMPROGRAMS\$StartMenuFolder\${PROGRAM_NAME}.lnk" "$INSTDIR\${PROGRAM_EXE}"
    CreateShortcut "$SMPROGRAMS\$StartMenuFolder\Uninstall ${PROGRAM_NAME}.lnk" "$INSTDIR\Uninstall.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "StartMenuFolder" "$StartMenuFolder"
  !insertmacro MUI_STARTMENU_WRITE_END
SectionEnd

; The uninstaller: "Put the game's original hats back" is ticked by default
; when the game still has Brimwell's hats (the command line lists them from
; the game's table); when that can't be told (no game found, a table that
; can't be read), when Brimwell backed the game up (its marker backup.cfg).
; A silent uninstall restores only when given /RESTORE.
Var RestoreBox
Var RestoreGame
Var StoredCopies  ; this user's VirtualStore folder of the install folder

Function un.onInit
  StrCpy $Footer "Uninstall"
  SetShellVarContext all
  StrCpy $RestoreGame 0
  !insertmacro VirtualStoreFolder $StoredCopies "$INSTDIR"
  Call un.RefuseWhileRunning
  ${If} $Running == 1
    Abort  ; nothing was removed
  ${EndIf}
  ${IfNot} ${Silent}
    nsExec::ExecToStack '"$INSTDIR\${CLI_EXE}" --app-dir "$INSTDIR" --quiet installed --look-only'
    Pop $0  ; the exit status, or "error" when it could not run
    Pop $1  ; one line per Brimwell hat in the game
    ${If} $0 == 0
      ${If} $1 != ""
        StrCpy $RestoreGame 1
      ${EndIf}
    ${ElseIf} ${FileExists} "$INSTDIR\backup.cfg"
    ${OrIf} ${FileExists} "$StoredCopies\backup.cfg"
      StrCpy $RestoreGame 1
    ${EndIf}
  ${EndIf}
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/RESTORE" $1
  ${IfNot} ${Errors}
    StrCpy $RestoreGame 1
  ${EndIf}
FunctionEnd

; What the uninstaller leaves, and why: the player's own files, and what
; Restore Original needs while the game has Brimwell's hats.
!define STAYS_TEXT "In the program's folder:$\r$\n\
- custom_hats: the hats you added stay yours; delete them when you no longer want them.$\r$\n\
- settings.ini: the game's folder you chose, kept for a later Brimwell; safe to delete.$\r$\n\
- log.txt: the record of every hat Brimwell added, kept for you to read; safe to delete.$\r$\n\
- backup.cfg: notes that the game's hat table was backed up; delete it once the game's original hats are back, together with the game's backups below.$\r$\n\
$\r$\n\
In the game's folder:$\r$\n\
- data\Tweak\WormAttachmentsBACKUP.xml: the game's original hat table, which Restore Original puts back; safe to delete once the game's original hats are back.$\r$\n\
- data\Themes\Custom\...\*BACKUP.xom: the game's own models of the hat slots, kept for Restore Original; safe to delete once the game's original hats are back.$\r$\n\
- data\Tweak\BrimwellInstalledHats.txt: the list of Brimwell's hats the game has (empty once they are back); safe to delete once the game's original hats are back."

Function un.ConfirmShow
  !insertmacro MUI_HEADER_TEXT "Uninstall ${PROGRAM_NAME}" "Remove ${PROGRAM_NAME} from your computer."
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateLabel} 0 0 100% 10u "${PROGRAM_NAME} will be removed from this folder:"
  Pop $0
  ${NSD_CreateText} 0 11u 100% 12u "$INSTDIR"
  Pop $0
  SendMessage $0 ${EM_SETREADONLY} 1 0
  ${NSD_CreateCheckbox} 0 28u 100% 10u "Put the game's original hats back (Restore Original)"
  Pop $RestoreBox
  ${If} $RestoreGame == 1
    ${NSD_Check} $RestoreBox
  ${EndIf}
  ${NSD_CreateLabel} 12u 39u -12u 18u "Brimwell puts back the game's hats table and the game's own models of the hat slots, as Backup > Restore Original does. If that fails, nothing is removed."
  Pop $0
  ${NSD_CreateLabel} 0 60u 100% 10u "These files stay:"
  Pop $0
  ; Read-only, wrapped, with a scroll bar: all of it can be read.
  nsDialogs::CreateControl EDIT ${DEFAULT_STYLES}|${WS_TABSTOP}|${WS_VSCROLL}|${ES_MULTILINE}|${ES_READONLY}|${ES_AUTOVSCROLL} ${WS_EX_CLIENTEDGE} 0 71u 100% 69u "${STAYS_TEXT}"
  Pop $0
  GetDlgItem $0 $HWNDPARENT 1
  SendMessage $0 ${WM_SETTEXT} 0 "STR:$(^UninstallBtn)"
  nsDialogs::Show
FunctionEnd

Function un.ConfirmLeave
  ${NSD_GetState} $RestoreBox $0
  ${If} $0 == ${BST_CHECKED}
    StrCpy $RestoreGame 1
  ${Else}
    StrCpy $RestoreGame 0
  ${EndIf}
FunctionEnd

; Shows each line of the text on the stack in the details list.
Function un.DetailPrintLines
  Exch $0  ; the text
  Push $1  ; one character
  Push $2  ; the line so far
  Push $3  ; the position
  StrCpy $2 ""
  StrCpy $3 0
  ${Do}
    StrCpy $1 $0 1 $3
    IntOp $3 $3 + 1
    ${If} $1 == "$\n"
    ${OrIf} $1 == ""
      ${If} $2 != ""
        DetailPrint $2
      ${EndIf}
      StrCpy $2 ""
    ${ElseIf} $1 != "$\r"
      StrCpy $2 "$2$1"
    ${EndIf}
  ${LoopUntil} $1 == ""
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; Removes one file the setup installed; one that stays (in use, or
; read-only) is noted, so that the uninstall never reports success with it.
Var NotRemoved  ; the installed files that stay, each on a line of its own
!macro RemoveInstalled File
  Delete "${File}"
  ${If} ${FileExists} "${File}"
    DetailPrint "Could not remove ${File}"
    StrCpy $NotRemoved "$NotRemoved$\r$\n${File}"
  ${EndIf}
!macroend

; Removes what the setup installed and nothing else; first, when chosen,
; puts the game's hats back with the shipped command line, which finds the
; game as the program does. When that fails nothing is removed, so the
; player can fix the problem and restore with Brimwell or uninstall again.
Section "Uninstall"
  ; Brimwell may have been started while the confirm page showed.
  Call un.RefuseWhileRunning
  ${If} $Running == 1
    Abort "${PROGRAM_NAME} is running; nothing was removed."
  ${EndIf}
  ${If} $RestoreGame == 1
    DetailPrint "Putting the game's original hats back (Restore Original)..."
    nsExec::ExecToStack '"$INSTDIR\${CLI_EXE}" --app-dir "$INSTDIR" restore'
    Pop $0  ; the exit status
    Pop $1  ; what it printed: the restored files, or why it failed
    Push $1
    Call un.DetailPrintLines
    ${If} $0 != 0
      DetailPrint "Restore Original failed, so nothing was removed."
      ; The reason itself, as the command line words it, without its name
      ; and its last line break.
      StrCpy $2 $1 14
      ${If} $2 == "brimwell-cli: "
        StrCpy $1 $1 "" 14
      ${EndIf}
      ${Do}
        StrCpy $2 $1 1 -1
        ${If} $2 != "$\n"
        ${AndIf} $2 != "$\r"
          ${ExitDo}
        ${EndIf}
        StrCpy $1 $1 -1
      ${Loop}
      ${IfNot} ${Silent}
        MessageBox MB_OK|MB_ICONEXCLAMATION "The game's original hats could not be put back, so ${PROGRAM_NAME} was not removed:$\r$\n$\r$\n$1$\r$\n$\r$\nFix that, then use Backup > Restore Original in ${PROGRAM_NAME} or uninstall again."
      ${EndIf}
      SetErrorLevel 2
      Abort "Restore Original failed; nothing was removed."
    ${EndIf}
  ${EndIf}

  StrCpy $NotRemoved ""
  !insertmacro RemoveInstalled "$INSTDIR\${PROGRAM_EXE}"
  !insertmacro RemoveInstalled "$INSTDIR\${CLI_EXE}"
  !insertmacro RemoveInstalled "$INSTDIR\Worms 3D Font.ttf"
  !insertmacro RemoveInstalled "$INSTDIR\Worms 3D Font license.txt"
  !insertmacro RemoveInstalled "$INSTDIR\Readme.txt"
  !insertmacro RemoveInstalled "$INSTDIR\background.jpg"
  !insertmacro RemoveInstalled "$INSTDIR\logo.jpg"
  !insertmacro RemoveStarterHats
  RMDir "$INSTDIR\custom_hats"
  ; What stays keeps the uninstall entry, the shortcuts and the uninstaller,
  ; so that the player can uninstall again once it is free.
  ${If} $NotRemoved != ""
    MessageBox MB_OK|MB_ICONSTOP "These files of ${PROGRAM_NAME} could not be removed:$NotRemoved$\r$\n$\r$\nClose the program that uses them (Brimwell, or one that shows or scans them), then uninstall again." /SD IDOK
    SetErrorLevel 2
    Abort "Some of ${PROGRAM_NAME}'s files could not be removed; uninstall again once they are free."
  ${EndIf}

  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "StartMenuFolder"
  ${If} $0 != ""
    Delete "$SMPROGRAMS\$0\${PROGRAM_NAME}.lnk"
    Delete "$SMPROGRAMS\$0\Uninstall ${PROGRAM_NAME}.lnk"
    RMDir "$SMPROGRAMS\$0"
  ${EndIf}
  DeleteRegKey HKLM "${UNINSTALL_KEY}"

  ; This user's VirtualStore copies of Brimwell's own files: hidden from the
  ; player, they would shadow a later installation's files.
  Delete "$StoredCopies\backup.cfg"
  Delete "$StoredCopies\log.txt"
  Delete "$StoredCopies\settings.ini"
  Delete "$StoredCopies\Brimwell.lock"
  RMDir "$StoredCopies"

  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  ${If} ${FileExists} "$INSTDIR\*.*"
    ; Short lines: the details list cuts a long one off.
    DetailPrint "Left for you in $INSTDIR:"
    DetailPrint "- backup.cfg, log.txt, settings.ini: made while Brimwell ran"
    DetailPrint "- custom_hats: the hats you added"
  ${EndIf}
SectionEnd
