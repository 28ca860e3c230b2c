#!/usr/bin/env bash
# tests/install/installed-desktop-test.sh
#
# Checks the installed editor's desktop target (trash-editor --desktop, the menu entry
# Trash Editor) the way a user on Xfce meets it. Run as root; it runs an ordinary
# user's desktop (nobody, a fresh HOME) on a private Xvfb with a session bus of its
# own: openbox, xfsettingsd (xfconfd activated on the bus), Plank with its Trash
# docklet, Thunar showing trash:///, gvfs and dconf activated on the bus.
#  1. Before: Plank and Thunar show the stock theme's Trash.
#  2. Alt+D, Alt+S: xfconf's /Net/IconThemeName names trash-editor-a, a whole theme
#     whose every size holds the default pictures; Plank and Thunar show them live,
#     and every other icon stays the user's.
#  3. A file in the Trash turns both to the full picture; emptying turns them back.
#  4. A second Set: trash-editor-b, and trash-editor-a is removed.
#  5. Alt+R: the crops are the "before" ones pixel for pixel, the setting is as the
#     user had it. (Thunar's location bar draws its icon again only when the Trash
#     changes, so that part is compared once the Trash was filled and emptied.)
#  6. The editor killed during a Set leaves the old theme or a whole new one, and its
#     next start clears the half-written folder.
#  7. Nothing written outside the places allowed in HOME or outside the test's folder,
#     nothing ran as root, every process started here has ended.
# It runs twice: for a user who never set the icon theme (argument "unset") and for
# one who set it to Adwaita themselves (argument "Adwaita"); no argument runs both.
# QV_INSTALL_TEST_ARTIFACTS, when set, names a folder that receives the screenshots
# and logs, in desktop-unset/ and desktop-Adwaita/. QV_DOCS_SCREENSHOTS=1 also writes
# docs/desktop-before.png and docs/desktop-after.png (Thunar and Plank side by side)
# into the source tree.
set -euo pipefail

if [ $# -eq 0 ]; then
  "$0" unset
  "$0" Adwaita
  exit
fi
# The user's own value of the setting before the editor runs; empty: never set.
case $1 in
  unset) users_value="" ;;
  Adwaita) users_value=Adwaita ;;
  *) echo "usage: $0 [unset|Adwaita]" >&2; exit 2 ;;
esac
scenario=$1

prefix=/usr
entry=$prefix/share/applications/org.trasheditor.TrashEditor.desktop
resources=$prefix/libexec/trash-editor/Resources
docs=$(cd "$(dirname "$0")/../.." && pwd)/docs
user_id=65534 # nobody
channel=xsettings
property=/Net/IconThemeName
# Where the stock Trash pictures come from: the machine's default (Tango) is not
# installed, so GTK falls back to Adwaita.
stock=/usr/share/icons/Adwaita
sizes=(16 22 24 32 48 64 96 128 256)
# Plank's icons are 48 px (its default icon-size); Thunar's location bar draws 16 px
# ones and its side pane 24 px ones.
dock_size=48
location_bar_size=16
side_pane_size=24
# The part of Thunar's window with the location bar and the side pane's Places.
thunar_crop=220x180+0+0
# Where, inside that crop, the two Trash icons are looked for.
location_bar_region=200x40+100+25
side_pane_region=120x70+0+125
# A picture shows when at most this many of its opaque pixels in 1000 differ.
shows_permille=20

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
note() { echo "-- $*"; }
started=$SECONDS

[ "$(id -u)" -eq 0 ] || { echo "$0: run as root (it runs the desktop as another user)" >&2; exit 2; }
for tool in Xvfb dbus-daemon openbox xfsettingsd xfconf-query plank thunar gio gsettings xdotool import \
  compare convert identify setpriv; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is not installed" >&2; exit 2; }
done
for service in org.xfce.Xfconf org.gtk.vfs.Daemon ca.desrt.dconf; do
  [ -f "/usr/share/dbus-1/services/$service.service" ] ||
    { echo "$0: no D-Bus service $service to activate" >&2; exit 2; }
done

# --- The user's folders ---------------------------------------------------------------
work=$(mktemp -d /tmp/qv-installed-desktop.XXXXXX)
chmod 0755 "$work"
home=$work/home
runtime=$work/runtime
mkdir -m 0700 "$home" "$runtime"
chown "$user_id:$user_id" "$home" "$runtime"
icons=$home/.local/share/icons
channel_file=$home/.config/xfce4/xfconf/xfce-perchannel-xml/$channel.xml
bus_address=unix:path=$runtime/bus
display=""
editor_pid=""

# Every process started here, by pid, ended in reverse order.
pids=()
cleanup() {
  set +e
  end_everything
  if [ -n "${QV_INSTALL_TEST_ARTIFACTS:-}" ]; then
    mkdir -p -- "$QV_INSTALL_TEST_ARTIFACTS/desktop-$scenario"
    cp -- "$work"/*.png "$work"/*.log "$QV_INSTALL_TEST_ARTIFACTS/desktop-$scenario"/ 2>/dev/null
  fi
  rm -rf -- "$work"
}
trap cleanup EXIT

# The words that run a command as the user, with the environment of their session and
# nothing else; made again once the display is known. A simple command, not a
# function, so that a program started in the background has the pid of $!.
user=()
user_words() {
  user=(setpriv --reuid "$user_id" --regid "$user_id" --clear-groups
    env -i HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
    XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$runtime" DISPLAY=":$display"
    PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 DBUS_SESSION_BUS_ADDRESS="$bus_address")
}
user_words
as_user() { "${user[@]}" "$@"; }
# Starts a program of the session in the background, its output in $work/NAME.log.
start() {
  local name=$1
  shift
  "${user[@]}" "$@" >"$work/$name.log" 2>&1 &
  pids+=($!)
}
# The processes of this session: the ones started here and the ones D-Bus activated,
# known by the HOME they were given.
ours() {
  local environ pid
  for environ in /proc/[0-9]*/environ; do
    pid=${environ#/proc/}
    pid=${pid%/environ}
    tr '\0' '\n' 2>/dev/null <"$environ" | grep -qxF "HOME=$home" && echo "$pid"
  done
  return 0
}
none_of_ours() { [ -z "$(ours)" ]; }
# Ends one process: SIGTERM, and SIGKILL when it has not ended within 5 s (Plank
# sometimes hangs on its way out). The wait only reaps it, so it cannot block.
ended() { [ ! -e "/proc/$1" ] || [ "$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null)" = Z ]; }
end_process() {
  kill "-${2:-TERM}" "$1" 2>/dev/null || true
  within 50 ended "$1" || { kill -KILL "$1" 2>/dev/null || true; within 50 ended "$1" || true; }
  wait "$1" 2>/dev/null || true
}
end_everything() {
  local pid i
  [ -z "$editor_pid" ] || end_editor
  # The clients first, then the bus, the server last; the bus is no child of ours
  # (it forked), so its end is watched in /proc.
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do end_process "${pids[i]}"; done
  pids=()
  # What the bus started (xfconfd, gvfsd, dconf-service, ...) ends with the bus; any
  # that does not is ended by its pid.
  within 50 none_of_ours || for pid in $(ours); do kill "$pid" 2>/dev/null || true; done
  within 50 none_of_ours || for pid in $(ours); do kill -KILL "$pid" 2>/dev/null || true; done
}

# within TENTHS COMMAND...
. "$(dirname "$0")/../support/within.sh"

x() { DISPLAY=":$display" "$@"; }
window_named() { x xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
has_window() { [ -n "$(window_named "$1")" ]; }
# Plank's dock window: its only visible one.
dock_window() { x xdotool search --onlyvisible --class '^plank$' 2>/dev/null | head -n 1; }
has_dock() { [ -n "$(dock_window)" ]; }
focus_is() { [ "$(x xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }

# --- Pictures ------------------------------------------------------------------------
# NAME.png: Plank's dock window and Thunar's location bar and side pane, as shown now.
shoot() {
  x import -window "$dock" "$work/$1-dock.png" 2>/dev/null || return 1
  x import -window "$thunar" -crop "$thunar_crop" +repage "$work/$1-thunar.png" 2>/dev/null
}
# Where picture $2 (drawn over grey) matches best in $1 inside region $3: "X Y".
locate() {
  local region=$3 found
  convert "$2" -background '#808080' -flatten "$work/needle.png"
  convert "$1" -crop "$region" +repage "$work/haystack.png"
  found=$(compare -metric RMSE -subimage-search "$work/haystack.png" "$work/needle.png" null: 2>&1 | sed -n 's/.* @ //p')
  [[ "$found" =~ ^[0-9]+,[0-9]+$ ]] || return 1
  region=${region#*+}
  echo "$((${found%,*} + ${region%+*})) $((${found#*,} + ${region#*+}))"
}
# How many of picture $2's opaque pixels, in 1000, differ in $1 at "X Y" $3 by more
# than a rounding step: what lies under a semi-transparent pixel is the client's business.
mismatch() {
  local shot=$1 picture=$2 size differing opaque px py
  read -r px py <<<"$3"
  size=$(identify -format '%wx%h' "$picture")
  differing=$(convert "$shot" -crop "$size+$px+$py" +repage -alpha off \( "$picture" -alpha off \) \
    -compose difference -composite -colorspace gray -threshold 6% \
    \( "$picture" -alpha extract -threshold 99% \) -compose multiply -composite -format '%[fx:mean]' info:)
  opaque=$(convert "$picture" -alpha extract -threshold 99% -format '%[fx:mean]' info:)
  awk -v d="$differing" -v o="$opaque" 'BEGIN { printf "%d\n", (o > 0 ? 1000 * d / o : 1000) }'
}
# The Trash picture of theme folder $1 for state $2 (user-trash or user-trash-full) at $3 px.
picture_of() { find "$1/$3x$3" -name "$2.png" | head -n 1; }
# True when the photos NAME show theme $2's picture for state $3 in Plank and in
# Thunar's side pane, and with a 4th word "all" in Thunar's location bar too: Thunar
# draws that one again only when the Trash changes, not when the theme does. The worst
# mismatch goes to $work/last-mismatch.
photos_show() {
  local name=$1 theme=$2 state=$3 worst m
  worst=$(mismatch "$work/$name-dock.png" "$(picture_of "$theme" "$state" $dock_size)" "$dock_at")
  m=$(mismatch "$work/$name-thunar.png" "$(picture_of "$theme" "$state" $side_pane_size)" "$side_pane_at")
  [ "$m" -le "$worst" ] || worst=$m
  if [ "${4:-}" = all ]; then
    m=$(mismatch "$work/$name-thunar.png" "$(picture_of "$theme" "$state" $location_bar_size)" "$location_bar_at")
    [ "$m" -le "$worst" ] || worst=$m
  fi
  echo "$worst" >"$work/last-mismatch"
  [ "$worst" -le "$shows_permille" ]
}
# Shoots NAME and checks that it shows theme $2's picture for $3 ($4 as above).
shows() { shoot "$1" && photos_show "$@"; }
worst() { cat "$work/last-mismatch" 2>/dev/null; }
# Pixels that differ between two photos.
difference() { compare -metric AE "$1" "$2" null: 2>&1 || true; }
# Shoots NAME and compares it with the photos from before, pixel for pixel; with "all",
# Thunar's location bar too, else with its icon painted over in both.
same_as_before() {
  shoot "$1" || return 1
  [ "$(difference "$work/before-dock.png" "$work/$1-dock.png")" = 0 ] || return 1
  if [ "${2:-}" = all ]; then
    [ "$(difference "$work/before-thunar.png" "$work/$1-thunar.png")" = 0 ]
  else
    paint_over "$work/before-thunar.png" "$work/before-masked.png" "$location_bar_at:$location_bar_size"
    paint_over "$work/$1-thunar.png" "$work/$1-masked.png" "$location_bar_at:$location_bar_size"
    [ "$(difference "$work/before-masked.png" "$work/$1-masked.png")" = 0 ]
  fi
}
# Copies photo $1 to $2 with the icons at "X Y:SIZE"... painted over.
paint_over() {
  local in=$1 out=$2 item px py size
  shift 2
  local -a draw=()
  for item in "$@"; do
    read -r px py <<<"${item%:*}"
    size=${item#*:}
    draw+=(-draw "rectangle $px,$py $((px + size - 1)),$((py + size - 1))")
  done
  convert "$in" -fill black "${draw[@]}" "$out"
}

# --- The setting and the theme -------------------------------------------------------
setting() { as_user xfconf-query -c "$channel" -p "$property" 2>/dev/null; }
setting_is() { [ "$(setting)" = "$1" ]; }
# Whether the user's own channel file names the property; xfconfd writes it a moment
# after a change, and counts the system's default as set, so the file is what tells.
users_own() {
  [ ! -f "$channel_file" ] ||
    sed -n "s|.*<property name=\"${property##*/}\" type=\"string\" value=\"\([^\"]*\)\".*|\1|p" "$channel_file"
}
users_own_is() { [ "$(users_own)" = "$1" ]; }
# A theme folder holding index.theme and both pictures at every size.
whole_theme() {
  local folder=$icons/$1 size
  [ -f "$folder/index.theme" ] || return 1
  for size in "${sizes[@]}"; do
    [ -s "$folder/${size}x$size/places/user-trash.png" ] && [ -s "$folder/${size}x$size/places/user-trash-full.png" ] ||
      return 1
  done
}
# Every size of theme $1 is the default picture reduced, the 256 px ones its own pixels.
holds_defaults() {
  local folder=$icons/$1 size state default
  for size in "${sizes[@]}"; do
    for state in user-trash:trashempty user-trash-full:trashfull; do
      default=$resources/${state#*:}@2x.png
      if [ "$size" = 256 ]; then
        [ "$(compare -metric AE -fuzz 1% "$folder/256x256/places/${state%:*}.png" "$default" null: 2>&1)" = 0 ] ||
          { echo "$1's 256 px ${state%:*} is not the default picture"; return 1; }
      else
        local rmse
        rmse=$(compare -metric RMSE "$folder/${size}x$size/places/${state%:*}.png" \
          \( "$default" -resize "${size}x$size" \) null: 2>&1 | sed 's/.*(\(.*\))/\1/')
        awk -v r="$rmse" 'BEGIN { exit !(r < 0.02) }' ||
          { echo "$1's $size px ${state%:*} is not the default picture reduced (RMSE $rmse)"; return 1; }
      fi
    done
  done
}
inherits() { sed -n 's/^Inherits=//p' "$icons/$1/index.theme"; }
gone() { [ ! -e "$icons/$1" ]; }
no_leftover() { [ -z "$(find "$icons" -maxdepth 1 -name '.trash-editor-*' 2>/dev/null)" ]; }

# A file into the Trash and out again, which Thunar's location bar redraws on.
trash_and_empty() {
  # shellcheck disable=SC2016 # the user's shell expands $HOME
  as_user sh -c 'echo something >"$HOME/junk-$1.txt" && gio trash "$HOME/junk-$1.txt"' sh "$1" || fail "gio trash"
  within 50 shows "full-$1" "$2" user-trash-full all ||
    fail "$1: Plank and Thunar do not show the full Trash of $2 (mismatch $(worst)‰)"
  as_user gio trash --empty || fail "gio trash --empty"
  within 50 shows "emptied-$1" "$2" user-trash all ||
    fail "$1: Plank and Thunar do not show the empty Trash of $2 again (mismatch $(worst)‰)"
}

# --- What HOME and the machine hold ------------------------------------------------------
# Every file and folder of HOME with its contents' checksum.
home_listing() {
  (cd "$home" && find . -mindepth 1 \( -type f -printf '%p ' -exec sha256sum {} \; -o ! -type f -printf '%p\n' \) |
    awk '{ print $1, $2 }' | sort)
}
# Where the editor may write in HOME (and the folders that lead there): its theme
# folders, its data and settings folders, and xfconfd's file of the channel it sets.
allowed_in_home='^\./(\.local(/share(/icons(/trash-editor-[ab](/.*)?)?|/trash-editor(/.*)?)?)?|\.config(/trash-editor(/.*)?|/xfce4(/xfconf(/xfce-perchannel-xml(/xsettings\.xml)?)?)?)?)$'
# Where the other programs of the desktop write: xfconfd the channels of xfsettingsd
# and Thunar, gvfs its metadata, the Trash itself, and the test's files for it.
channels='(displays|keyboards|pointers|thunar|xfce4-keyboard-shortcuts|xfwm4)\.xml'
theirs_in_home="^\./(\.cache/(openbox|fontconfig|plank|thunar)(/.*)?|\.config/(plank|Thunar|dconf)(/.*)?|\.config/gtk-3\.0/bookmarks|\.config/xfce4/xfconf/xfce-perchannel-xml/$channels|\.local/share/(plank|Trash|gvfs-metadata)(/.*)?|\.local/share/recently-used\.xbel|junk-[a-z-]+\.txt)\$"
outside() {
  ls -A /
  ls -A /var /run
  find /tmp /var/tmp /dev/shm -maxdepth 1 -user "$user_id" ! -path "$work" 2>/dev/null
  ls -A /usr/share/icons
}

# --- 1. The user's desktop, before ---------------------------------------------------------
outside >"$work/outside-before"
note "starting the desktop as uid $user_id"
# The server writes its display number to fd 3 once it accepts clients; it is big
# enough for the editor's window, Thunar's and Plank's side by side.
start xvfb Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$work/display"
within 100 grep -q . "$work/display" || { fail "Xvfb gave no display"; exit 1; }
display=$(head -n 1 "$work/display")
user_words
as_user dbus-daemon --session --address="$bus_address" --fork --print-pid 4 4>"$work/bus.pid" >"$work/bus.log" 2>&1 ||
  { fail "no session bus"; exit 1; }
pids+=("$(head -n 1 "$work/bus.pid")")
note "display :$display, bus $bus_address (pid ${pids[-1]})"

# Plank's first dock holds only the Trash docklet, and shows no running programs next
# to it; the settings go to dconf, as on the user's own machine.
dock_settings=net.launchpad.plank.dock.settings:/net/launchpad/plank/docks/dock1/
as_user mkdir -p "$home/.config/plank/dock1/launchers"
printf '[PlankDockItemPreferences]\nLauncher=docklet://trash\n' |
  as_user tee "$home/.config/plank/dock1/launchers/trash.dockitem" >/dev/null
as_user gsettings set "$dock_settings" dock-items "['trash.dockitem']"
as_user gsettings set "$dock_settings" pinned-only true
[ "$(as_user gsettings get "$dock_settings" dock-items)" = "['trash.dockitem']" ] || fail "dconf did not keep Plank's items"

start openbox openbox
wm_running() { x xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
within 100 wm_running || fail "openbox did not start"
start xfsettingsd xfsettingsd --replace
within 100 setting >/dev/null || fail "xfconfd did not answer on the session bus"
users_own_is "" || fail "the fresh user has $property set"
if [ -n "$users_value" ]; then
  as_user xfconf-query -c "$channel" -p "$property" -s "$users_value" || fail "xfconf-query -s $users_value"
  within 100 users_own_is "$users_value" || fail "xfconfd did not write the user's $property"
fi
setting_before=$(setting)
start plank plank
start thunar thunar trash:///
within 150 has_dock || fail "no Plank window"
within 150 has_window "Trash - Thunar" || fail "no Thunar window on the Trash"
dock=$(dock_window)
thunar=$(window_named "Trash - Thunar")
[ -n "$dock" ] && [ -n "$thunar" ] || exit 1
# Out of the way of the editor's window, which openbox puts at the top left.
x xdotool windowmove "$thunar" 900 420

# Finds the two clients' Trash icons in photos NAME by the stock pictures.
find_trash_icons() {
  dock_at=$(locate "$work/$1-dock.png" "$(picture_of "$stock" user-trash $dock_size)" \
    "$(identify -format '%wx%h+0+0' "$work/$1-dock.png")") || return 1
  location_bar_at=$(locate "$work/$1-thunar.png" "$(picture_of "$stock" user-trash $location_bar_size)" \
    "$location_bar_region") || return 1
  side_pane_at=$(locate "$work/$1-thunar.png" "$(picture_of "$stock" user-trash $side_pane_size)" "$side_pane_region")
}
settled() { shoot before && find_trash_icons before && photos_show before "$stock" user-trash all; }
within 150 settled || fail "Plank and Thunar do not show the stock empty Trash (mismatch $(worst)‰)"
note "the Trash: Plank at $dock_at, Thunar at $location_bar_at and $side_pane_at; setting '$setting_before', the user's own '$users_value'"
x import -window root "$work/screen-1-before.png"

# The same photos must not pass for the full Trash: the check can tell them apart.
! photos_show before "$stock" user-trash-full all || fail "the full and the empty stock Trash look alike to the check"
home_listing >"$work/home-before"

# --- 2. The editor from the menu entry, Alt+D, Alt+S -----------------------------------
# The Exec line of the installed entry, taken word by word: it has no field codes and
# no quoting.
exec_line=$(sed -n 's/^Exec=//p' "$entry" | head -n 1)
case "$exec_line" in
  "" | *%* | *\"* | *\'* | *\\*) fail "unexpected Exec line: $exec_line"; exit 1 ;;
esac
read -r -a exec_words <<<"$exec_line"
start_editor() {
  "${user[@]}" "${exec_words[@]}" >>"$work/editor.log" 2>&1 &
  editor_pid=$!
  within 150 has_window "Trash Editor" || { fail "no editor window"; return 1; }
  editor_window=$(window_named "Trash Editor")
  within 100 focus_is "$editor_window" || fail "the editor did not take the focus"
  [ "$(ps -o user= -p "$editor_pid")" = nobody ] || fail "the editor runs as $(ps -o user= -p "$editor_pid")"
}
end_editor() {
  end_process "$editor_pid" "${1:-TERM}"
  editor_pid=""
}
keys() { x xdotool key --delay 100 "$@" || fail "xdotool key $*"; }

note "running as uid $user_id: $exec_line; Alt+D, Alt+S"
start_editor
keys alt+d alt+s
within 100 setting_is trash-editor-a || fail "the setting names '$(setting)', not trash-editor-a"
whole_theme trash-editor-a || fail "trash-editor-a is not a whole theme: $(cd "$icons" && find trash-editor-a 2>&1 | sort)"
problem=$(holds_defaults trash-editor-a) || fail "$problem"
[ "$(inherits trash-editor-a)" = "$setting_before" ] ||
  fail "trash-editor-a inherits '$(inherits trash-editor-a)', not the user's '$setting_before'"
within 100 users_own_is trash-editor-a || fail "xfconfd's channel file does not hold the new setting"
within 100 shows after "$icons/trash-editor-a" user-trash ||
  fail "Plank and Thunar do not show the new empty Trash (mismatch $(worst)‰)"
! photos_show before "$icons/trash-editor-a" user-trash || fail "the stock Trash passes for the new one"
x import -window root "$work/screen-2-after-set.png"
# The theme inherits the user's: every other icon in Thunar's crop is as it was.
trash_icons=("$location_bar_at:$location_bar_size" "$side_pane_at:$side_pane_size")
paint_over "$work/before-thunar.png" "$work/before-rest.png" "${trash_icons[@]}"
paint_over "$work/after-thunar.png" "$work/after-rest.png" "${trash_icons[@]}"
[ "$(difference "$work/before-rest.png" "$work/after-rest.png")" = 0 ] ||
  fail "Thunar's other icons changed with the theme (see after-thunar.png)"

# --- 3. Full and empty -------------------------------------------------------------------
note "a file into the Trash, then emptied"
trash_and_empty set "$icons/trash-editor-a"

# --- 4. A second Set ---------------------------------------------------------------------
note "Alt+S again"
keys alt+s
within 100 setting_is trash-editor-b || fail "the second set names '$(setting)', not trash-editor-b"
whole_theme trash-editor-b || fail "trash-editor-b is not a whole theme"
within 50 gone trash-editor-a || fail "trash-editor-a outlived the second set"
within 50 shows second "$icons/trash-editor-b" user-trash ||
  fail "Plank and Thunar lost the new Trash on the second set (mismatch $(worst)‰)"

# --- 5. Restore Backup ------------------------------------------------------------------
# Checks that the restore NAME brought back the user's desktop as it was.
restored() {
  local name=$1
  within 50 same_as_before "$name" || fail "$name: Plank's and Thunar's Trash are not as before ($name-*.png)"
  setting_is "$setting_before" || fail "$name: the setting is '$(setting)', not '$setting_before'"
  # xfconfd writes the channel file some seconds after a change.
  within 100 users_own_is "$users_value" ||
    fail "$name: the user's channel file sets $property to '$(users_own)', not '$users_value'"
  trash_and_empty "$name" "$stock"
  within 50 same_as_before "$name" all || fail "$name: Thunar's location bar is not as before ($name-thunar.png)"
  local left
  left=$(find "$icons" -mindepth 1 -maxdepth 1 -name '*trash-editor*' 2>/dev/null || true)
  [ -z "$left" ] || fail "$name: our theme folders outlived the restore: $left"
}
note "Alt+R"
keys alt+r
restored restore

# --- 6. Killed during a Set --------------------------------------------------------------
# No half state whenever the kill comes: the setting names the old theme or a whole
# new one, and the desktop shows that one.
shows_setting() {
  local now
  now=$(setting)
  if [ "$now" = "$setting_before" ]; then shows killed "$stock" user-trash; else shows killed "$icons/$now" user-trash; fi
}
# The kill comes at the moments a set goes through: while the theme is half written,
# once it is whole in its place, once the setting names it, and just as the key comes.
half_written() { compgen -G "$icons/.trash-editor-*" >/dev/null; }
# Our theme folders by inode, so that a new one is told from one left by an earlier kill.
our_folders() { stat -c '%n %i' "$icons"/trash-editor-[ab] 2>/dev/null || true; }
new_folder_there() { [ "$(our_folders)" != "$folders_before" ] && [ -n "$(our_folders)" ]; }
setting_changed() { ! setting_is "$old"; }
at_once() { true; }
# Kills the editor as soon as the command succeeds (polled without a pause: the
# moment may last a millisecond), or after 5 s; $caught says which.
kill_editor_when() {
  local deadline=$((${EPOCHREALTIME/./} + 5000000))
  caught=caught
  until "$@"; do [ "${EPOCHREALTIME/./}" -lt "$deadline" ] || { caught=missed; break; }; done
  end_editor KILL
}
hit_middle=0
moments=(half_written new_folder_there setting_changed at_once)
for moment in "${moments[@]}"; do
  old=$(setting)
  folders_before=$(our_folders)
  keys alt+d
  x xdotool key alt+s &
  kill_editor_when "$moment"
  wait $! || true
  now=$(setting)
  if [ -n "$(find "$icons" -maxdepth 1 -name '.trash-editor-*' 2>/dev/null)" ]; then hit_middle=$((hit_middle + 1)); fi
  note "killed at $moment ($caught): the setting names '$now' (was '$old')"
  if [ "$now" != "$old" ]; then
    case "$now" in
      trash-editor-a | trash-editor-b) whole_theme "$now" || fail "killed: the setting names a half theme $now" ;;
      *) fail "killed: the setting names '$now'" ;;
    esac
  fi
  within 50 shows_setting || fail "killed: the desktop shows neither the old nor the new Trash"
  start_editor
  within 50 no_leftover || fail "the editor's next start left $(ls -A "$icons")"
done
note "$hit_middle of ${#moments[@]} kills came while a theme was half written"
# A restore still brings back the user's desktop.
keys alt+r
restored restore-after-kills

# --- 7. Nothing outside the allowed places ----------------------------------------------
for pid in $(ours); do
  [ "$(ps -o user= -p "$pid" 2>/dev/null || echo nobody)" = nobody ] ||
    fail "process $pid ($(ps -o comm= -p "$pid")) of the session runs as $(ps -o user= -p "$pid")"
done
end_editor
home_listing >"$work/home-after"
comm -3 "$work/home-before" "$work/home-after" | awk '{ print $1 }' | sort -u >"$work/home-changes.log"
changed=$(grep -Ev -e "$allowed_in_home" -e "$theirs_in_home" "$work/home-changes.log" || true)
[ -z "$changed" ] || fail "written in HOME outside the allowed places: $changed"

note "ending the desktop"
end_everything
none_of_ours || fail "processes of the session outlived it: $(ours)"
users_own_is "$users_value" || fail "xfconfd's channel file sets $property to '$(users_own)' at the end"
for leftover in "/tmp/.X$display-lock" "/tmp/.X11-unix/X$display"; do
  [ ! -e "$leftover" ] || fail "Xvfb left $leftover"
done
outside >"$work/outside-after"
diff -u "$work/outside-before" "$work/outside-after" || fail "something changed outside the test's folder"

# --- The README's pictures --------------------------------------------------------------
# Thunar's places and Plank's Trash side by side, before and after the Set.
# After: once the Trash was filled and emptied, when Thunar's location bar shows it too.
if [ "${QV_DOCS_SCREENSHOTS:-0}" = 1 ] && [ "$scenario" = unset ]; then
  for when in before:before after:emptied-set; do
    convert "$work/${when#*:}-thunar.png" \( "$work/${when#*:}-dock.png" -bordercolor white -border 24 \) \
      -background white -gravity center +append -strip "$docs/desktop-${when%:*}.png"
  done
  note "wrote $docs/desktop-before.png and $docs/desktop-after.png"
fi

if [ "$failures" -ne 0 ]; then
  for log in editor xfsettingsd plank thunar; do
    echo "--- $log log" >&2
    cat "$work/$log.log" >&2
  done
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "installed desktop test ($scenario) passed in $((SECONDS - started)) s"
