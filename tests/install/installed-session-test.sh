#!/usr/bin/env bash
# tests/install/installed-session-test.sh
#
# Checks an installed trash-editor (prefix /usr, as the packages install it) the way a
# user meets it. Run as root on a machine where it may install nothing else; it
# changes nothing outside a folder of its own in /tmp, which it removes at the end.
#  1. The desktop entries, the metainfo and the manual pages pass their validators.
#  2. The menu entry's Exec line, run as an ordinary user (nobody) with a fresh HOME
#     on a private Xvfb, shows the Dock and the editor; Alt+D then Alt+S makes the
#     Dock show the editor's default Trash, on its window and in its folder.
#  3. Nothing changed outside the user's data folder, and every process the test
#     started has ended.
# QV_INSTALL_TEST_ARTIFACTS, when set, names a folder that receives the screenshots
# and logs.
set -euo pipefail

prefix=/usr
libexec=$prefix/libexec/trash-editor
entry=$prefix/share/applications/org.trasheditor.TrashEditor.DockSession.desktop
autostart=/etc/xdg/autostart/org.trasheditor.Dock.desktop
metainfo=$prefix/share/metainfo/org.trasheditor.TrashEditor.metainfo.xml
pages=(trash-editor trash-editor-session qvimage)
user_id=65534  # nobody
# The Dock's window geometry (src/dock/DockLayout.h): the Trash's 128 × 128 place and
# the strip's colour behind it.
icon_crop=128x128+344+8
dock_background='#23272e'

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
note() { echo "-- $*"; }

[ "$(id -u)" -eq 0 ] || { echo "$0: run as root (it runs the session as another user)" >&2; exit 2; }
for tool in desktop-file-validate appstreamcli man Xvfb xdotool import compare convert setpriv; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is not installed" >&2; exit 2; }
done

# --- 1. Validators ----------------------------------------------------------------
note "validators"
for file in "$entry" "$autostart"; do
  output=$(desktop-file-validate "$file" 2>&1) || fail "desktop-file-validate $file"
  [ -z "$output" ] || fail "desktop-file-validate $file says: $output"
done
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate $metainfo"
for page in "${pages[@]}"; do
  file=$prefix/share/man/man1/$page.1.gz
  [ -f "$file" ] || { fail "no manual page $file"; continue; }
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$file" 2>&1 >/dev/null) || fail "man $file"
  [ -z "$warnings" ] || fail "man --warnings $file: $warnings"
done

# --- 2. The menu entry as an ordinary user ----------------------------------------
work=$(mktemp -d /tmp/qv-installed-session.XXXXXX)
chmod 0755 "$work"
home=$work/home
runtime=$work/runtime
mkdir -m 0700 "$home" "$runtime"
chown "$user_id:$user_id" "$home" "$runtime"
data=$home/.local/share/trash-editor
resources=$data/System/Library/CoreServices/Dock.app/Contents/Resources

xvfb_pid=""
session_pid=""
display=""
cleanup() {
  set +e
  if [ -n "$session_pid" ]; then kill "$session_pid" 2>/dev/null; wait "$session_pid" 2>/dev/null; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; fi
  if [ -n "${QV_INSTALL_TEST_ARTIFACTS:-}" ]; then
    mkdir -p -- "$QV_INSTALL_TEST_ARTIFACTS"
    cp -- "$work"/*.png "$work"/*.log "$QV_INSTALL_TEST_ARTIFACTS"/ 2>/dev/null
  fi
  rm -rf -- "$work"
}
trap cleanup EXIT

# What the machine looks like outside the user's folder, to compare at the end.
outside() {
  ls -A /
  ls -A /var
  find "$libexec" -type f -exec sha256sum {} + | sort
}
outside >"$work/outside-before"
real_paths=(/System /Users /var/folders)
for path in "${real_paths[@]}"; do
  if [ -e "$path" ]; then echo "$path"; fi
done >"$work/real-paths-before"

# within TENTHS COMMAND...
. "$(dirname "$0")/../support/within.sh"
x() { DISPLAY=":$display" "$@"; }
window_named() { x xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
has_window() { [ -n "$(window_named "$1")" ]; }
focus_is() { [ "$(x xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }

# The server writes its display number to fd 3 once it accepts clients.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
within 100 grep -q . "$work/display" || { fail "Xvfb gave no display"; exit 1; }
display=$(head -n 1 "$work/display")
note "display :$display"

# The Exec line of the installed entry, taken word by word: it has no field codes
# and no quoting, which this test also checks.
exec_line=$(sed -n 's/^Exec=//p' "$entry" | head -n 1)
case "$exec_line" in
  "" | *%* | *\"* | *\'* | *\\*) fail "unexpected Exec line: $exec_line"; exit 1 ;;
esac
read -r -a exec_words <<<"$exec_line"
note "running as uid $user_id: $exec_line"
setpriv --reuid "$user_id" --regid "$user_id" --clear-groups \
  env -i HOME="$home" PATH=/usr/local/bin:/usr/bin:/bin DISPLAY=":$display" XDG_RUNTIME_DIR="$runtime" \
  LANG=C.UTF-8 "${exec_words[@]}" >"$work/session.log" 2>&1 &
session_pid=$!

within 300 has_window Dock || fail "no Dock window"
within 300 has_window "Trash Editor" || fail "no editor window"
editor_window=$(window_named "Trash Editor")
if [ -n "$editor_window" ]; then
  within 100 focus_is "$editor_window" || fail "the editor did not take the focus"
fi
within 100 test -d "$data/Users/Shared/.dock_trash_backup" || fail "no backup in the user's root"
# A restarted Dock may get the same window id (the server reuses a gone client's
# ids), so a Dock is known by its window and the pid the window names.
dock_identity() {
  local window
  window=$(window_named Dock)
  [ -n "$window" ] && echo "$window:$(x xdotool getwindowpid "$window" 2>/dev/null)"
}
dock_window=$(window_named Dock)
original_dock=$(dock_identity || true)
x import -window root "$work/screen-1-launched.png" || true
if [ -n "$dock_window" ]; then x import -window "$dock_window" "$work/dock-1-original.png"; fi

# The Dock's Trash in a window photograph, against the empty Trash picture $2 drawn
# over the strip: the number of pixels that differ by more than a rounding step.
trash_difference() {
  convert "$1" -crop "$icon_crop" +repage "$work/crop.png"
  convert -size 128x128 "xc:$dock_background" "$2" -composite "$work/expected.png"
  compare -metric AE -fuzz 2% "$work/crop.png" "$work/expected.png" null: 2>&1 || true
}

note "Alt+D, Alt+S"
x xdotool key --delay 50 alt+d alt+s || fail "xdotool key"
pictures_are_the_defaults() {
  [ "$(ls -A "$resources" | sort | tr '\n' ' ')" = "trashempty.png trashempty@2x.png trashfull.png trashfull@2x.png " ] ||
    return 1
  local name
  for name in trashfull@2x.png trashempty@2x.png; do
    [ "$(compare -metric AE -fuzz 1% "$resources/$name" "$libexec/Resources/$name" null: 2>&1)" = 0 ] || return 1
  done
}
within 200 pictures_are_the_defaults || fail "the Dock's folder does not hold the editor's default pictures: $(ls -A "$resources")"

# The restarted Dock maps a window of its own.
new_dock_shown() {
  local identity window
  identity=$(dock_identity) && [ "$identity" != "$original_dock" ] || return 1
  window=${identity%%:*}
  sleep 0.5  # let it paint
  x xdotool windowraise "$window" 2>/dev/null
  x import -window "$window" "$work/dock-2-new.png" 2>/dev/null || return 1
  [ "$(trash_difference "$work/dock-2-new.png" "$resources/trashempty.png")" = 0 ]
}
within 200 new_dock_shown || fail "the Dock's window does not show the new empty Trash"
x import -window root "$work/screen-2-new-trash.png" || true
if [ -f "$work/dock-1-original.png" ]; then
  before=$(trash_difference "$work/dock-1-original.png" "$resources/trashempty.png")
  [ "$before" -gt 1000 ] || fail "the original and new Trash look alike ($before pixels differ)"
fi

# --- 3. Nothing outside the user's data folder, nothing left running --------------
note "ending the session (pid $session_pid)"
kill "$session_pid"
wait "$session_pid" 2>/dev/null || true
session_pid=""
ours_running() {
  local environ
  for environ in /proc/[0-9]*/environ; do
    tr '\0' '\n' 2>/dev/null <"$environ" | grep -qxF "HOME=$home" && return 0
  done
  return 1
}
none_of_ours() { ! ours_running; }
within 100 none_of_ours || fail "processes of the session outlived it"

kill "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=""
for leftover in "/tmp/.X$display-lock" "/tmp/.X11-unix/X$display"; do
  [ ! -e "$leftover" ] || fail "Xvfb left $leftover"
done

outside >"$work/outside-after"
diff -u "$work/outside-before" "$work/outside-after" || fail "something changed outside the user's folder"
for path in "${real_paths[@]}"; do
  if [ -e "$path" ] && ! grep -qxF "$path" "$work/real-paths-before"; then fail "$path was made at the real root"; fi
done
# HOME holds the data folder, the editor's settings folder (which the view makes, as
# the rest of the home folder is read-only there) and the folders that lead to them,
# nothing else.
extra=$(cd "$home" && find . -mindepth 1 | grep -v -e '^\./\.local$' -e '^\./\.local/share$' \
  -e '^\./\.local/share/trash-editor$' -e '^\./\.local/share/trash-editor/' \
  -e '^\./\.config$' -e '^\./\.config/trash-editor$' -e '^\./\.config/trash-editor/' || true)
[ -z "$extra" ] || fail "the session wrote outside its data folder in HOME: $extra"
[ -z "$(ls -A "$runtime")" ] || note "left in XDG_RUNTIME_DIR (removed with the test folder): $(ls -A "$runtime")"

if [ "$failures" -ne 0 ]; then
  echo "--- session log" >&2
  cat "$work/session.log" >&2
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "installed session test passed"
