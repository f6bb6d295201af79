; The setup program of Brimwell 1.0 Beta, for makensis (NSIS 3).
; tools/package.sh passes the folders of the payload:
;   PROGRAM_DIR  the Windows build: the program, its font and the font's licence
;   STARTER_NSH  the generated list of starter hats (install and remove)
;   OUT_FILE     where the setup program goes
Unicode true
SetCompressor /SOLID lzma
!include "MUI2.nsh"
!include "LogicLib.nsh"

; ProgramName, ProgramVersion
!define PROGRAM_NAME "Brimwell 1.0 Beta"
!define PROGRAM_VERSION "1.0.0.0"
!define PROGRAM_EXE "Brimwell 1.0 Beta.exe"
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

!define MUI_UNCONFIRMPAGE_TEXT_TOP "${PROGRAM_NAME} will be removed from the folder below. Files it made while it ran (backup.cfg, log.txt) and hats you added to custom_hats stay there. The game's own files are not changed: choose Backup > Restore Original in Brimwell first if you want the game's hats menu as it was."
!insertmacro MUI_UNPAGE_CONFIRM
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
  File "/oname=Worms 3D Font.ttf" "${PROGRAM_DIR}\Worms 3D Font.ttf"
  File "/oname=Worms 3D Font license.txt" "${PROGRAM_DIR}\Worms 3D Font license.txt"
  File "Readme.txt"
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

; Removes what the setup installed and nothing else.
Section "Uninstall"
  Delete "$INSTDIR\${PROGRAM_EXE}"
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
