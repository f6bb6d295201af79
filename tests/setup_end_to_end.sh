#!/usr/bin/env bash
# Builds the setup program and the portable archive with a demo starter
# catalogue; installs into a folder holding another program's files and
# uninstalls, leaving those as they were; installs silently under Wine into
# a folder of Brimwell's own inside the one chosen, checks the installed
# layout file by file, starts the installed program, adds hats through the
# shipped command line, finds the game from the archive unpacked inside the
# game's folder, cancels an upgrade and carries one through page by page,
# installs again over it, refuses an older Windows, uninstalls without and
# with /RESTORE (and with a restore that fails, silently and page by page),
# refuses to go on while Brimwell runs, fails when a file can't be removed,
# offers the restore page by page only while the game has Brimwell's hats, and
# checks what was removed, what was left and what the game's files are.
# Usage: setup_end_to_end.sh PROGRAM_DIR DRIVER MAKE_DEMO RUNNER FILE_HOLDER
set -u
program_dir="$1"; driver="$2"; make_demo="$3"; runner="$4"; file_holder="$5"
here="$(cd "$(dirname "$0")/.." && pwd)"
source "$here/tools/display.sh"
# The prefix the runner uses, for winepath and wineserver too.
export WINEPREFIX="${BRIMWELL_WINEPREFIX:-$here/build/wineprefix}"
game_key='HKLM\SOFTWARE\CODEMASTERS\Worms 4 Mayhem'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Brimwell 1.0 Beta'
# The setup under this name believes it runs on Windows XP.
old_windows_key='HKCU\Software\Wine\AppDefaults\old-windows-setup.exe'
prefix="${BRIMWELL_WINEPREFIX:-$here/build/wineprefix}"
# The machine-wide Start menu, and the installing account's.
shortcuts="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Brimwell 1.0 Beta"
work=$(mktemp -d)
cleanup() {
  chmod -R u+w "$work" 2>/dev/null
  $runner reg delete "$game_key" /f /reg:32 >/dev/null 2>&1
  $runner reg delete "$old_windows_key" /f >/dev/null 2>&1
  rm -rf "$work"
  [ -n "${xvfb_pid:-}" ] && { managed_windows_again "$runner"; kill "$xvfb_pid" 2>/dev/null; }
}
trap cleanup EXIT
# Wine keeps one session per prefix, tied to the display it started on: let
# an earlier test's session end, then give this one its display before the
# first Wine program, or the installed program's window cannot open.
timeout 60 wineserver -w 2>/dev/null || true
if [ -z "${DISPLAY:-}" ]; then
  start_xvfb "$work/xvfb.log" || exit 1
  unmanaged_windows "$runner"
fi
failures=0; checks=0
check() { local what="$1"; shift; checks=$((checks + 1)); "$@" || { echo "FAILED: $what"; failures=$((failures + 1)); }; }
win() { winepath -w "$1" 2>/dev/null; }
# The uninstaller copies itself away and returns at once; _?= runs it in
# place and gives its exit status (it then cannot delete itself). _?= takes
# the rest of the command line unquoted, as Wine would not pass a path with
# spaces, so the driver starts it.
silently() { $runner "$driver" --setup silent "$(win "$1")" "$2"; }
uninstall_in_place() { silently "$target/Uninstall.exe" "/S $* _?=$(win "$target")"; }
# Waits for an uninstaller that copied itself away to have removed its folder.
wait_until_gone() { for _ in $(seq 1 400); do [ -e "$1" ] || break; sleep 0.3; done; }
uninstall_entry_gone() {  # only the registry tool's own "not found" counts
  $runner reg query "$uninstall_key" 2>&1 | grep -q "Unable to find the specified registry key"
}
shortcuts_are_there() {
  test -f "$shortcuts/Brimwell 1.0 Beta.lnk" -a -f "$shortcuts/Uninstall Brimwell 1.0 Beta.lnk"
}
no_shortcuts_of_the_account() {
  test -z "$(find "$prefix/drive_c/users" -path '*Start Menu*' -name '*Brimwell*' 2>/dev/null)"
}
# The installed program and uninstaller, as they were after the first install.
installation_is_unchanged() {
  for f in "${installed[@]}"; do cmp -s "$target/$f" "$work/installed/$f" || { echo "changed: $f"; return 1; }; done
}
# The game's table and slot models, compared with a copy.
game_files_are() {
  diff -r -x '*BACKUP*' -x 'BrimwellInstalledHats.txt' "$1" "$work/game" >/dev/null  # Brimwell's own files aside
}

# A starter catalogue of demo hats: four hats, one without a preview.
$runner "$make_demo" "$(win "$work/game")" "$(win "$work/demo")" --previews >/dev/null || exit 1
cp -r "$work/game" "$work/game.original"
mkdir -p "$work/starter"
for hat in Santa Pumpkin Halo Wizard; do cp "$work/demo/custom_hats/$hat.xom" "$work/starter/"; done
for hat in Santa Pumpkin Halo; do cp "$work/demo/custom_hats/$hat.jpg" "$work/starter/"; done
setup="$work/Brimwell 1.0 Beta Setup.exe"
BRIMWELL_PROGRAM_DIR="$program_dir" bash "$here/tools/package.sh" "$work/starter" "$setup" >"$work/package.log" 2>&1
check "the setup program is built" test -s "$setup"
check "the build names the listed hats that are absent" grep -q "lacks 10 of the 13 listed hats" "$work/package.log"
check "a model without its preview is left out, and said" grep -q "Wizard.xom has no preview" "$work/package.log"

# A folder holding another program's files of the names Brimwell's have:
# the setup goes into a folder of its own inside it, and the uninstaller
# leaves the other program's files as they were, byte for byte.
shared="$work/Games/Other"
mkdir -p "$shared"
printf 'The other program\r\n' >"$shared/Readme.txt"
printf 'MZ the other program uninstaller' >"$shared/Uninstall.exe"
cp -r "$shared" "$work/shared.before"
$runner "$setup" /S "/D=$(win "$shared")"; status=$?
check "installing into a folder with another program's files succeeds" test "$status" -eq 0
check "... into a folder of Brimwell's own inside it" \
  test -f "$shared/Brimwell 1.0 Beta/Brimwell 1.0 Beta.exe" -a -f "$shared/Brimwell 1.0 Beta/Uninstall.exe"
check "... leaving the other program's files as they were" diff -r -x "Brimwell 1.0 Beta" "$work/shared.before" "$shared"
$runner "$shared/Brimwell 1.0 Beta/Uninstall.exe" /S
wait_until_gone "$shared/Brimwell 1.0 Beta"
check "uninstalling removes Brimwell's folder and leaves the other program's files as they were" \
  diff -r "$work/shared.before" "$shared"
check "... and its entry in the list of installed programs" uninstall_entry_gone

# No spaces: /D= takes the rest of the command line, and Wine would quote it.
# The folder chosen gets Brimwell's own folder inside it.
chosen="$work/Programs/Brimwell"
target="$chosen/Brimwell 1.0 Beta"
$runner "$setup" /S "/D=$(win "$chosen")"; status=$?
check "the silent install succeeds" test "$status" -eq 0
check "... into a folder of its own inside the folder chosen" test "$(ls "$chosen")" = "Brimwell 1.0 Beta"
installed=(
  "Brimwell 1.0 Beta.exe" "brimwell-cli.exe" "Worms 3D Font.ttf" "Worms 3D Font license.txt" "Readme.txt"
  "background.jpg" "logo.jpg" "custom_hats/Santa.xom" "custom_hats/Santa.jpg" "custom_hats/Pumpkin.xom"
  "custom_hats/Pumpkin.jpg" "custom_hats/Halo.xom" "custom_hats/Halo.jpg" "Uninstall.exe")
for f in "${installed[@]}"; do check "installed: $f" test -f "$target/$f"; done
# Windows looks for a DLL imported by name in the program's folder first,
# except for its known DLLs (and the common controls, which the manifest
# takes from the system's side-by-side store): the programs import only those.
known_dlls='^(ADVAPI32|COMCTL32|COMDLG32|GDI32|KERNEL32|MSVCRT|OLE32|OLEAUT32|SHELL32|USER32)\.DLL$'
imports_only_known_dlls() {
  local imported
  imported=$(i686-w64-mingw32-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p' | tr '[:lower:]' '[:upper:]')
  [ -n "$imported" ] && ! grep -v -E "$known_dlls" <<<"$imported"
}
for f in "Brimwell 1.0 Beta.exe" brimwell-cli.exe; do
  check "$f imports only DLLs that Windows takes from its own folder" imports_only_known_dlls "$target/$f"
done
check "the program is the one built" cmp -s "$target/Brimwell 1.0 Beta.exe" "$program_dir/Brimwell 1.0 Beta.exe"
check "the command line is the one built" cmp -s "$target/brimwell-cli.exe" "$program_dir/brimwell-cli.exe"
check "exactly these files, nothing else" test "$(cd "$target" && find . -type f | wc -l)" -eq "${#installed[@]}"
check "no backup.cfg and no log.txt ship" test ! -e "$target/backup.cfg" -a ! -e "$target/log.txt"
check "the Readme has CR LF line ends" test "$(grep -c $'\r$' "$target/Readme.txt")" -eq "$(wc -l < "$target/Readme.txt")"
check "the Readme says what brimwell-cli.exe is for" grep -q "brimwell-cli.exe" "$target/Readme.txt"
check "the Readme is for players: nothing of the source's folders or how to build it" \
  bash -c "! grep -E 'repository|tools/|build/|package/' '$target/Readme.txt'"
check "the uninstaller is in the list of installed programs" $runner reg query "$uninstall_key" /v UninstallString
size=$($runner reg query "$uninstall_key" /v EstimatedSize 2>/dev/null | grep -o '0x[0-9a-f]*')
check "the entry gives the installed size ($size KB)" test "$((size))" -gt 0
check "the Start-menu shortcuts are for all users" shortcuts_are_there
check "... not for the installing account" no_shortcuts_of_the_account
cp -r "$target" "$work/installed"

# The portable archive: the installed layout without the uninstaller.
archive="$work/Brimwell 1.0 Beta.zip"
check "the portable archive is built beside the setup" test -s "$archive"
mkdir -p "$work/unzipped" "$work/layout"
(cd "$work/unzipped" && unzip -q "$archive")
cp -r "$target/." "$work/layout/"; rm -f "$work/layout/Uninstall.exe"
check "the archive holds the installed layout in one folder, without the uninstaller" \
  diff -r "$work/layout" "$work/unzipped/Brimwell 1.0 Beta"

check "the installed program shows its window with the shipped catalogue" \
  $runner "$driver" --catalogue 3 "$(win "$target/Brimwell 1.0 Beta.exe")" "$(win "$target")"

# Hats through the shipped command line, with the game found as a player's
# would be (the game's registry key) and the program's folder as its own.
$runner reg add "$game_key" /v InstallDir /t REG_SZ /d "$(win "$work/game")" /f /reg:32 >/dev/null 2>&1
out=$($runner "$target/brimwell-cli.exe" install Santa.xom Pumpkin.xom 2>"$work/cli.err"); status=$?
check "the shipped command line installs hats: $(cat "$work/cli.err")" test "$status" -eq 0
check "... and says so" grep -q 'Installed "Pumpkin" (Pumpkin.xom) in slot 2' <<<"$out"
check "... keeping its marker and log in the program's folder" test -f "$target/backup.cfg" -a -f "$target/log.txt"
check "... and changes the game" bash -c "! diff -r -q '$work/game.original' '$work/game' >/dev/null"
cp -r "$work/game" "$work/game.hats"

# The archive unpacked inside the game's folder finds its game with no
# registry entry at all: the command line says where from, the window
# selects the hats that game has.
cp -r "$work/game" "$work/portable-game"
mkdir -p "$work/portable-game/Tools"
(cd "$work/portable-game/Tools" && unzip -q "$archive")
portable="$work/portable-game/Tools/Brimwell 1.0 Beta"
$runner reg delete "$game_key" /f /reg:32 >/dev/null 2>&1
out=$($runner "$portable/brimwell-cli.exe" where 2>"$work/cli.err" | tr -d '\r'); status=$?
check "the portable copy inside the game's folder finds it: $(cat "$work/cli.err")" test "$status" -eq 0
check "... names that folder" test "$(head -n 1 <<<"$out")" = "$(win "$work/portable-game")"
check "... found from the folder Brimwell is in" test "$(sed -n 2p <<<"$out")" = "from the folder Brimwell is in"
check "... and so does its window" \
  $runner "$driver" --catalogue 3 "$(win "$portable/Brimwell 1.0 Beta.exe")" "$(win "$portable")" 2
$runner reg add "$game_key" /v InstallDir /t REG_SZ /d "$(win "$work/game")" /f /reg:32 >/dev/null 2>&1

# An upgrade cancelled after OK on the earlier installation's box, on the
# page with Install: the earlier installation is left working.
echo "GameFolder=$(win "$work/game")" > "$target/settings.ini"
check "the upgrade's pages are driven to Cancel" $runner "$driver" --setup cancel-upgrade "$(win "$setup")"
check "a cancelled upgrade leaves the program and its uninstaller" installation_is_unchanged
check "... the uninstall entry" $runner reg query "$uninstall_key" /v UninstallString
check "... the shortcuts" shortcuts_are_there
check "... and the player's files" test -f "$target/backup.cfg" -a -f "$target/log.txt" -a -f "$target/settings.ini"
check "... and the program still starts and finds the game with its hats" \
  $runner "$driver" --catalogue 3 "$(win "$target/Brimwell 1.0 Beta.exe")" "$(win "$target")" 2

# The upgrade carried through, page by page, into the earlier folder.
echo "mine" > "$target/custom_hats/Mine.xom"
check "the upgrade's pages are driven to Finish" $runner "$driver" --setup upgrade "$(win "$setup")"
check "an upgrade installs where the earlier installation was" installation_is_unchanged
check "... keeps the player's files" test -f "$target/backup.cfg" -a -f "$target/log.txt" -a -f "$target/settings.ini" \
  -a -f "$target/custom_hats/Mine.xom"
check "... keeps the uninstall entry" $runner reg query "$uninstall_key" /v UninstallString
check "... and the shortcuts" shortcuts_are_there

# On a Windows older than the programs need, the setup refuses before any
# page, and silently too.
cp "$setup" "$work/old-windows-setup.exe"
$runner reg add "$old_windows_key" /v Version /t REG_SZ /d winxp /f >/dev/null 2>&1
check "the setup refuses Windows XP" $runner "$driver" --setup refused "$(win "$work/old-windows-setup.exe")"
$runner "$work/old-windows-setup.exe" /S "/D=$(win "$work/Programs/Refused")"; status=$?
check "... silently too, with a failure" test "$status" -ne 0
check "... installing nothing" test ! -e "$work/Programs/Refused"
check "... and leaving the installation as it was" installation_is_unchanged
$runner reg delete "$old_windows_key" /f >/dev/null 2>&1

# Installing again over it: a file the first install left is gone first.
rm -f "$target/background.jpg" "$target/custom_hats/Santa.xom"
$runner "$setup" /S "/D=$(win "$chosen")"; status=$?
check "installing again over an earlier installation succeeds" test "$status" -eq 0
check "... and puts back what was missing" test -f "$target/background.jpg" -a -f "$target/custom_hats/Santa.xom"
check "... and keeps the player's files" test -f "$target/backup.cfg" -a -f "$target/log.txt" -a -f "$target/custom_hats/Mine.xom" \
  -a -f "$target/settings.ini"
check "... and leaves the game as it is" diff -r "$work/game.hats" "$work/game"

# While Brimwell runs, neither the uninstaller nor the setup goes on: they
# fail silently, and page by page they ask to close it first (Retry asks
# again while it runs); nothing is changed. Once it is closed, the uninstall
# below goes on.
$runner "$target/Brimwell 1.0 Beta.exe" >/dev/null 2>&1 & program_pid=$!
check "the installed program runs" wait_for_window "Brimwell 1.0 BETA" 120 "$program_pid"
uninstall_in_place; status=$?
check "an uninstall while Brimwell runs fails" test "$status" -ne 0
check "... removing nothing" installation_is_unchanged
check "... keeping the uninstall entry" $runner reg query "$uninstall_key" /v UninstallString
$runner "$setup" /S "/D=$(win "$chosen")"; status=$?
check "a setup while Brimwell runs fails" test "$status" -ne 0
check "... changing nothing" installation_is_unchanged
check "page by page, the uninstaller asks to close Brimwell first" \
  $runner "$driver" --setup running "$(win "$target/Uninstall.exe")" "_?=$(win "$target")"
check "... removing nothing" installation_is_unchanged
kill "$program_pid"; wait "$program_pid" 2>/dev/null

# A file the uninstaller can't remove (held open by another program): the
# uninstall fails and keeps its entry, to be run again.
coproc HOLDER { $runner "$file_holder" "$(win "$target/logo.jpg")" none 0; }
read -r _ <&"${HOLDER[0]}"
uninstall_in_place; status=$?
echo >&"${HOLDER[1]}"; wait "$HOLDER_PID" 2>/dev/null
check "an uninstall that could not remove a file fails" test "$status" -ne 0
check "... keeps the uninstall entry" $runner reg query "$uninstall_key" /v UninstallString

# Uninstalling without /RESTORE: the game keeps Brimwell's hats.
$runner "$target/Uninstall.exe" /S
wait_until_gone "$target/Uninstall.exe"
for f in "${installed[@]}"; do check "uninstalled: $f" test ! -e "$target/$f"; done
for f in backup.cfg log.txt settings.ini custom_hats/Mine.xom; do check "left for the player: $f" test -f "$target/$f"; done
check "the entry in the list of installed programs is gone" uninstall_entry_gone
check "the shortcuts are gone for all users" test ! -e "$shortcuts"
check "uninstalling without /RESTORE leaves the game's files untouched" diff -r "$work/game.hats" "$work/game"

# A restore that fails (the game's table is read-only): nothing is removed.
$runner "$setup" /S "/D=$(win "$chosen")" || check "installing once more succeeds" false
chmod a-w "$work/game/data/Tweak/WormAttachments.xml"
uninstall_in_place /RESTORE; status=$?
check "a failed restore fails the uninstall" test "$status" -ne 0
check "page by page, its box gives the reason whole" $runner "$driver" --setup failed-restore \
  "$(win "$target/Uninstall.exe")" "_?=$(win "$target")" \
  "is read-only, so Brimwell can't change it. Clear its read-only setting (in the file's properties) and try again."
for f in "${installed[@]}" backup.cfg log.txt; do check "a failed restore removes nothing: $f" test -f "$target/$f"; done
check "... keeps the uninstall entry" $runner reg query "$uninstall_key" /v UninstallString
check "... and leaves the game and its backups as they were" diff -r "$work/game.hats" "$work/game"
chmod u+w "$work/game/data/Tweak/WormAttachments.xml"

# Uninstalling with /RESTORE: the game's own table and slot models are back.
uninstall_in_place /RESTORE; status=$?
check "uninstalling with /RESTORE succeeds" test "$status" -eq 0
check "the game's table and slot models are the originals again" game_files_are "$work/game.original"
for f in "${installed[@]}"; do
  [ "$f" = Uninstall.exe ] || check "uninstalled after restoring: $f" test ! -e "$target/$f"
done
check "the log and the player's hats are left" test -f "$target/log.txt" -a -f "$target/custom_hats/Mine.xom"
check "the entry is gone after restoring" uninstall_entry_gone

# Installed again, with backup.cfg from before but a game back to its own
# hats: the uninstaller's restore box is not ticked.
$runner "$setup" /S "/D=$(win "$chosen")" || check "installing after a restore succeeds" false
check "backup.cfg stays after the restore" test -f "$target/backup.cfg"
check "page by page, the restore box is not ticked" $runner "$driver" --setup restore-box-unticked \
  "$(win "$target/Uninstall.exe")" "_?=$(win "$target")"
uninstall_in_place; status=$?
check "... and uninstalling it silently succeeds" test "$status" -eq 0

# On Windows a player's normal runs leave Brimwell's files in VirtualStore
# when Brimwell and the game lie in protected folders; the uninstaller runs
# as administrator, unredirected, and must restore those copies. Here the
# program goes into ProgramData (a protected folder whose path has no space
# for /D=), the game into Program Files, with the copies Windows would have
# made; the run through the shipped command line makes the rest of them.
# Wine never virtualises, so the rule is off there unless a test turns it on.
export BRIMWELL_TEST_VIRTUAL_STORE_UNDER_WINE=1
winvar() { $runner cmd /c "echo %$1%" | tr -d '\r'; }
store_win="$(winvar LOCALAPPDATA)\VirtualStore"
protected_chosen_win="$(winvar ProgramData)\BrimwellSetupTest$$"
protected_target_win="$protected_chosen_win\Brimwell 1.0 Beta"
protected_game_win="$(winvar ProgramFiles)\Worms 4 Mayhem setup test $$"
copy_of() { winepath -u "$store_win${1:2}" 2>/dev/null; }
protected_chosen=$(winepath -u "$protected_chosen_win" 2>/dev/null)
protected_target=$(winepath -u "$protected_target_win" 2>/dev/null)
protected_game=$(winepath -u "$protected_game_win" 2>/dev/null)
store_target=$(copy_of "$protected_target_win"); store_game=$(copy_of "$protected_game_win")
protected_cleanup() {
  for d in "$protected_chosen" "$protected_game" "$(copy_of "$protected_chosen_win")" "$store_game"; do
    case "$d" in ?*"$$") rm -rf "$d" ;; esac  # only the folders made here
  done
}
trap 'protected_cleanup; cleanup' EXIT
$runner "$make_demo" "$protected_game_win" "$(win "$work/demo2")" >/dev/null || check "a demo game in Program Files" false
$runner "$setup" /S "/D=$protected_chosen_win"; status=$?
check "installing into a protected folder succeeds" test "$status" -eq 0
first_slot=data/Themes/Custom/Bank06/B06_Det_Detail05.xom
mkdir -p "$store_game/data/Tweak" "$(dirname "$store_game/$first_slot")" "$store_target"
cp "$protected_game/data/Tweak/WormAttachments.xml" "$store_game/data/Tweak/"
cp "$work/demo/custom_hats/Wizard.xom" "$store_game/$first_slot"  # the model the player's game shows
cp -r "$store_game" "$work/store-game.before"; cp -r "$protected_game" "$work/protected-game.before"
# The game chosen in a normal run's Game menu: its settings.ini is a copy too.
printf 'GameFolder=%s\r\n' "$protected_game_win" >"$store_target/settings.ini"
$runner "$protected_target/brimwell-cli.exe" install Santa.xom >/dev/null 2>"$work/cli.err"; status=$?
check "the shipped command line installs into the VirtualStore copies: $(cat "$work/cli.err")" \
  test "$status" -eq 0 -a -f "$store_target/backup.cfg" -a -f "$store_target/log.txt"
check "... of the game chosen there" grep -q 'id="WXFE.A.Hat.Santa-0"' "$store_game/data/Tweak/WormAttachments.xml"
check "... leaving the game's real files alone" diff -r "$work/protected-game.before" "$protected_game"
silently "$protected_target/Uninstall.exe" "/S /RESTORE _?=$protected_target_win"; status=$?
check "uninstalling from a protected folder with /RESTORE succeeds" test "$status" -eq 0
check "... puts the table's copy back" \
  cmp -s "$store_game/data/Tweak/WormAttachments.xml" "$work/store-game.before/data/Tweak/WormAttachments.xml"
check "... and the model the player's game showed" cmp -s "$store_game/$first_slot" "$work/demo/custom_hats/Wizard.xom"
check "... leaves the game's real files alone" diff -r "$work/protected-game.before" "$protected_game"
for f in backup.cfg log.txt settings.ini Brimwell.lock; do
  check "... and removes the VirtualStore copy of $f" test ! -e "$store_target/$f"
done

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
