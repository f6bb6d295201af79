; The setup program of Brimwell 1.0 Beta, for makensis (NSIS 3).
; tools/package.sh passes the folders of the payload:
;   PROGRAM_DIR  the Windows build: the program, brimwell-cli, the font and its licence
;   STARTER_NSH  the generated list of starter hats (install and remove)
;   OUT_FILE     where the setup program goes
Unicode true
SetCompressor /SOLID lzma
!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "nsDialogs.nsh"
!include "FileFunc.nsh"

; ProgramName, ProgramVersion
!define PROGRAM_NAME "Brimwell 1.0 Beta"
!define PROGRAM_VERSION "1.0.0.0"
!define PROGRAM_EXE "Brimwell 1.0 Beta.exe"
!define CLI_EXE "brimwell-cli.exe"
; CompanyName, CopyrightString
!define COMPANY "^^Nadrel^^"
!define COPYRIGHT "Brimwell by ^^Nadrel^^, (c) 2009"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PROGRAM_NAME}"

Name "${PROGRAM_NAME}"
OutFile "${OUT_FILE}"
; InstallerWindowTitle: <ProgramName> <ProgramVersion> Setup
Caption "${PROGRAM_NAME} ${PROGRAM_VERSION} Setup"
UninstallCaption "${PROGRAM_NAME} ${PROGRAM_VERSION} Uninstall"
; InstallerBandText: <ProgramName> Setup
BrandingText "${PROGRAM_NAME} Setup"
; DefinedPath <ProgramFiles>\<ProgramName>\, which the user may change
; (NormalDefinedPath 1, ReadPathFromRegistry 0, DisallowPathChange 0)
InstallDir "$PROGRAMFILES\${PROGRAM_NAME}"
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
!define MUI_HEADERIMAGE_BITMAP "assets\Header.bmp"
!define MUI_HEADERIMAGE_UNBITMAP "assets\Header.bmp"
!define MUI_WELCOMEFINISHPAGE_BITMAP "assets\Wizard.bmp"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "assets\Wizard.bmp"
!define MUI_ABORTWARNING

; Pages: ShowInformation 0 and ShowLicense 0, so no information and no
; licence page; the destination folder; the Start-menu group
; (CreateGroup 1); the copying; the finish page.
!insertmacro MUI_PAGE_DIRECTORY
Var StartMenuFolder
!define MUI_STARTMENUPAGE_DEFAULTFOLDER "${PROGRAM_NAME}"
!insertmacro MUI_PAGE_STARTMENU Application $StartMenuFolder
!insertmacro MUI_PAGE_INSTFILES
; ShowLaunchProgramCheckbox 1: LPProgramPath <DefaultInstallPath>\Brimwell 1.0 Beta.exe, run as a program
!define MUI_FINISHPAGE_RUN "$INSTDIR\${PROGRAM_EXE}"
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

; UninstallOlder 1: an earlier installation is removed first.
Function .onInit
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "UninstallString"
  ${If} $1 != ""
    ${IfNot} ${Silent}
      MessageBox MB_OKCANCEL|MB_ICONINFORMATION "An earlier installation of ${PROGRAM_NAME} was found in $0.$\r$\n$\r$\nIt will be uninstalled first." IDOK +2
      Abort
    ${EndIf}
    ExecWait '$1 /S _?=$0'
    Delete "$0\Uninstall.exe"
    RMDir "$0"
  ${EndIf}
FunctionEnd

Section "Brimwell" Main
  SectionIn RO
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

  ; CreateGroup 1, CreateUninstallShortcut 1, CreateInternetLink 0
  !insertmacro MUI_STARTMENU_WRITE_BEGIN Application
    CreateDirectory "$SMPROGRAMS\$StartMenuFolder"
    CreateShortcut "$SMPROGRAMS\$StartMenuFolder\${PROGRAM_NAME}.lnk" "$INSTDIR\${PROGRAM_EXE}"
    CreateShortcut "$SMPROGRAMS\$StartMenuFolder\Uninstall ${PROGRAM_NAME}.lnk" "$INSTDIR\Uninstall.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "StartMenuFolder" "$StartMenuFolder"
  !insertmacro MUI_STARTMENU_WRITE_END
SectionEnd

; The uninstaller: "Put the game's original hats back" is ticked by default
; when Brimwell has changed the game (its marker backup.cfg exists); a
; silent uninstall does it only when given /RESTORE.
Var RestoreBox
Var RestoreGame

Function un.onInit
  StrCpy $RestoreGame 0
  ${If} ${FileExists} "$INSTDIR\backup.cfg"
  ${AndIfNot} ${Silent}
    StrCpy $RestoreGame 1
  ${EndIf}
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/RESTORE" $1
  ${IfNot} ${Errors}
    StrCpy $RestoreGame 1
  ${EndIf}
FunctionEnd

Function un.ConfirmShow
  !insertmacro MUI_HEADER_TEXT "Uninstall ${PROGRAM_NAME}" "Remove ${PROGRAM_NAME} from your computer."
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateLabel} 0 0 100% 40u "${PROGRAM_NAME} will be removed from the folder below. Files it made while it ran (backup.cfg, log.txt) and hats you added to custom_hats stay there."
  Pop $0
  ${NSD_CreateLabel} 0 44u 100% 10u "Uninstalling from:"
  Pop $0
  ${NSD_CreateText} 0 56u 100% 12u "$INSTDIR"
  Pop $0
  SendMessage $0 ${EM_SETREADONLY} 1 0
  ${NSD_CreateCheckbox} 0 80u 100% 12u "Put the game's original hats back (Restore Original)"
  Pop $RestoreBox
  ${If} $RestoreGame == 1
    ${NSD_Check} $RestoreBox
  ${EndIf}
  ${NSD_CreateLabel} 12u 94u -12u 30u "Brimwell puts back the game's hats table and the game's own models of the hat slots, as Backup > Restore Original does. If that fails, nothing is removed."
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

; Removes what the setup installed and nothing else; first, when chosen,
; puts the game's hats back with the shipped command line, which finds the
; game as the program does. When that fails nothing is removed, so the
; player can fix the problem and restore with Brimwell or uninstall again.
Section "Uninstall"
  ${If} $RestoreGame == 1
    DetailPrint "Putting the game's original hats back (Restore Original)..."
    nsExec::ExecToLog '"$INSTDIR\${CLI_EXE}" --app-dir "$INSTDIR" restore'
    Pop $0
    ${If} $0 != 0
      DetailPrint "Restore Original failed (see above). Nothing was removed, so the game can still be put back."
      ${IfNot} ${Silent}
        MessageBox MB_OK|MB_ICONEXCLAMATION "The game's original hats could not be put back, so ${PROGRAM_NAME} was not removed.$\r$\n$\r$\nThe details list says why. Fix that, then use Backup > Restore Original in ${PROGRAM_NAME} or uninstall again."
      ${EndIf}
      SetErrorLevel 2
      Abort "Restore Original failed; nothing was removed."
    ${EndIf}
  ${EndIf}

  Delete "$INSTDIR\${PROGRAM_EXE}"
  Delete "$INSTDIR\${CLI_EXE}"
  Delete "$INSTDIR\Worms 3D Font.ttf"
  Delete "$INSTDIR\Worms 3D Font license.txt"
  Delete "$INSTDIR\Readme.txt"
  Delete "$INSTDIR\background.jpg"
  Delete "$INSTDIR\logo.jpg"
  !insertmacro RemoveStarterHats
  RMDir "$INSTDIR\custom_hats"

  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "StartMenuFolder"
  ${If} $0 != ""
    Delete "$SMPROGRAMS\$0\${PROGRAM_NAME}.lnk"
    Delete "$SMPROGRAMS\$0\Uninstall ${PROGRAM_NAME}.lnk"
    RMDir "$SMPROGRAMS\$0"
  ${EndIf}
  DeleteRegKey HKLM "${UNINSTALL_KEY}"

  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  ${If} ${FileExists} "$INSTDIR\*.*"
    DetailPrint "Left in $INSTDIR: the files Brimwell made while it ran (backup.cfg, log.txt) and the hats you added."
  ${EndIf}
SectionEnd
