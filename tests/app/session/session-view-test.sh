#!/usr/bin/env bash
# tests/app/session/session-view-test.sh BUILD_DIR SOURCE_DIR [CASE...]
#
# The per-user session (trash-editor-session) and its view (scripts/sandbox) from the
# build tree, laid out as installed in a folder of its own below /tmp, run as ordinary
# users (uid 65534, the attacker 65533) on a private Xvfb with openbox. Each case is
# one row of the table below; without CASE every case runs. Run as root (it changes
# users); exits 77 (skipped) otherwise or when a tool is missing.
#   root-open-to-others   a root made 0777, then filled by another user whose script
#                         stands in for the Dock program: refused, the script not run
#   root-parts-of-another the same root closed again (0700), its parts still the
#                         other user's: refused
#   view-confines         from inside the view: the home folder is read-only but for
#                         the editor's folders and the Trash, pictures elsewhere are
#                         readable, no network, only the own display's socket, no
#                         TIOCSTI into the caller's terminal
#   screen-reader         a real AT-SPI client finds the editor of a session and reads
#                         its buttons' names
#   no-bus-leaves-nothing without a session bus nothing inside starts one: the view's
#                         programs have the bus address "disabled:"; no daemon,
#                         nothing in ~/.dbus or /tmp after the session
#   menu-session-ends     Ctrl+Q in the editor of a session started from the menu ends
#                         the session and its Dock
#   login-dock-stays      Ctrl+Q in the editor of a session whose Dock was started at
#                         login leaves the session and its Dock; QV_SESSION_REQUESTS
#                         asks that session for an editor from inside the view
#   second-start-raises   a second start from the menu shows the minimised editor of
#                         the session, mapped and active
#   desktop-second-start  the same for `trash-editor --desktop`
set -euo pipefail

[ $# -ge 2 ] || { echo "usage: $0 BUILD_DIR SOURCE_DIR [CASE...]" >&2; exit 2; }
build=$(realpath -- "$1")
source=$(realpath -- "$2")
shift 2

[ "$(id -u)" -eq 0 ] || { echo "SKIP: needs root to run the session as two ordinary users"; exit 77; }
for tool in bwrap Xvfb openbox xdotool xprop setpriv dbus-daemon dbus-send xdg-dbus-proxy /usr/bin/python3 script xwininfo; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "SKIP: python3-pyatspi is not installed"; exit 77; }
[ -x /usr/libexec/at-spi-bus-launcher ] || { echo "SKIP: at-spi2-core is not installed"; exit 77; }

# Two system users of Debian's base that run nothing on a test machine (a bus daemon
# needs its user in the password database): the victim and the other user, who
# attacks the victim's root.
user=$(id -u irc 2>/dev/null) || { echo "SKIP: no user irc"; exit 77; }
attacker=$(id -u list 2>/dev/null) || { echo "SKIP: no user list"; exit 77; }

failures=0
fail() {
  echo "FAIL [$case]: $*" >&2
  failures=$((failures + 1))
}
note() { echo "-- [$case] $*"; }

# within TENTHS COMMAND...
. "$(dirname "$0")/../../support/within.sh"

# --- the installed layout, reachable by the users ---------------------------------
# Not below /tmp, which the view replaces with one of its own: the launcher runs
# itself inside the view, as the installed one does from /usr/bin.
work=$(mktemp -d /var/tmp/qv-session-view.XXXXXX)
chmod 0755 "$work"
pids=()
cleanup() {
  set +e
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  rm -rf -- "$work"
}
trap cleanup EXIT

libexec=$work/libexec
mkdir -p "$libexec/bin"
cp -- "$build/bin/trash-editor" "$libexec/trash-editor"
cp -R -- "$build/bin/Resources" "$libexec/Resources"
cp -R -- "$build/Dock.app" "$libexec/Dock.app"
cp -- "$build/bin/open" "$libexec/bin/open"
cp -- "$source/scripts/sandbox" "$libexec/sandbox"
sed "s|@QV_SESSION_LIBEXEC@|$libexec|" "$source/src/app/session/trash-editor-session.in" >"$libexec/trash-editor-session"
chmod -R a+rX "$libexec"
chmod 0755 "$libexec/trash-editor-session" "$libexec/sandbox"
launcher=$libexec/trash-editor-session

# A sanitizer build's editor: its leak report would fail nothing here but its exit.
sanitizers=(ASAN_OPTIONS=detect_leaks=0:halt_on_error=1 UBSAN_OPTIONS=halt_on_error=1)

# --- one display with openbox for every case --------------------------------------
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
case=setup
within 100 grep -q . "$work/display" || { fail "Xvfb gave no display"; exit 1; }
display=:$(head -n 1 "$work/display")
export DISPLAY=$display
openbox --sm-disable >"$work/openbox.log" 2>&1 </dev/null &
pids+=($!)

window_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
has_window() { [ -n "$(window_named "$1")" ]; }
active_window() { xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | sed -n 's/.*# \(0x[0-9a-f]*\).*/\1/p'; }
is_active() { [ "$(( $(active_window) ))" = "$1" ]; }
is_mapped() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
wm_runs() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
within 100 wm_runs || { fail "openbox did not start"; exit 1; }

# --- a user's home, bus and runs -------------------------------------------------
# new_home NAME: a fresh HOME and XDG_RUNTIME_DIR for $user below the work folder.
new_home() {
  home=$work/$1/home
  runtime=$work/$1/runtime
  mkdir -p "$home" "$runtime"
  chmod 0755 "$work/$1"
  chmod 0700 "$runtime"
  chmod 0755 "$home"
  chown "$user:$user" "$home" "$runtime"
  bus=""
  bus_pids=()
}
as() {
  local who=$1
  shift
  setpriv --reuid "$who" --regid "$who" --clear-groups "$@"
}
# Runs the command as the user, in the environment of their session: their HOME,
# display and, once started, bus. With spawn_user it runs in the background as the
# process whose pid $! names.
run_user() {
  local -a env=(env -i HOME="$home" PATH=/usr/local/bin:/usr/bin:/bin DISPLAY="$display" XDG_RUNTIME_DIR="$runtime"
    LANG=C.UTF-8 "${sanitizers[@]}")
  [ -z "$bus" ] || env+=(DBUS_SESSION_BUS_ADDRESS="$bus")
  ${exec_user:+exec} setpriv --reuid "$user" --regid "$user" --clear-groups "${env[@]}" "$@"
}
spawn_user() { exec_user=1 run_user "$@" & }
# A session bus of the user's own, without service activation, with at-spi started on it.
start_bus() {
  local folder=$runtime/test-bus
  as "$user" mkdir -m 0700 "$folder"
  cat >"$work/bus-$user-$$.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>session</type><listen>unix:dir=$folder</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy>
</busconfig>
EOF
  chmod 0644 "$work/bus-$user-$$.conf"
  spawn_user dbus-daemon --config-file="$work/bus-$user-$$.conf" --nofork --print-address=3 \
    3>"$runtime/test-bus.address" >"$work/bus.log" 2>&1
  pids+=($!)
  bus_pids+=($!)
  within 100 grep -q . "$runtime/test-bus.address" || { fail "no session bus"; return 1; }
  bus=$(head -n 1 "$runtime/test-bus.address")
  if [ "${1:-}" = at-spi ]; then
    # Its settings (whether a screen reader runs) in a file: this bus starts no dconf.
    spawn_user env GSETTINGS_BACKEND=keyfile /usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/at-spi.log" 2>&1
    pids+=($!)
    bus_pids+=($!)
    a11y_ready() {
      run_user dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q true
    }
    within 100 a11y_ready || { fail "at-spi did not start on the bus"; return 1; }
    # The registry, which the accessibility bus starts when first called, runs before
    # any application, as in a desktop session.
    local a11y
    a11y=$(run_user dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress |
      sed 's/^ *//')
    run_user dbus-send --bus="$a11y" --print-reply --dest=org.a11y.atspi.Registry /org/a11y/atspi/registry \
      org.freedesktop.DBus.Peer.Ping >/dev/null || { fail "the accessibility registry did not start"; return 1; }
    # What a screen reader says when it starts.
    run_user dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
      string:org.a11y.Status string:ScreenReaderEnabled variant:boolean:true >/dev/null
  fi
}
# Starts the launcher as the user with the given arguments; its pid in $session.
start_session() {
  spawn_user "$launcher" "$@" >>"$work/session.log" 2>&1
  session=$!
  pids+=("$session")
}
# The processes this test started as the user (known by their HOME below the work
# folder), but for its session bus and at-spi, as "pid comm" lines.
users_processes() {
  local environ pid
  for environ in /proc/[0-9]*/environ; do
    pid=${environ#/proc/}
    pid=${pid%/environ}
    [ "$(stat -c %u "/proc/$pid" 2>/dev/null)" = "$user" ] || continue
    [[ " ${bus_pids[*]} " != *" $pid "* ]] || continue
    tr '\0' '\n' 2>/dev/null <"$environ" | grep -q "^HOME=$work/" || continue
    echo "$pid $(cat "/proc/$pid/comm" 2>/dev/null)"
  done
}
none_of_the_users() { [ -z "$(users_processes)" ]; }
# The same with their command lines, for the failure messages.
left_running() {
  local pid
  for pid in $(users_processes | cut -d' ' -f1); do echo "$pid: $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null);"; done
}
# Ends, by pid, whatever the case left running, its bus too.
end_users_processes() {
  local pid
  for pid in $(users_processes | cut -d' ' -f1) "${bus_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  within 50 none_of_the_users || for pid in $(users_processes | cut -d' ' -f1); do kill -9 "$pid" 2>/dev/null || true; done
  bus_pids=()
}
# Ctrl+Q typed into the editor's window, as the user would.
quit_editor() {
  local window
  window=$(window_named "Trash Editor")
  [ -n "$window" ] || { fail "no editor window to quit"; return 0; }
  xdotool windowactivate --sync "$window" 2>/dev/null || true
  xdotool key ctrl+q 2>/dev/null || fail "xdotool key"
}
dock_pid() { users_processes | awk '$2 == "Dock" {print $1; exit}'; }

# --- the cases -------------------------------------------------------------------

# The attack on a root that others may write: the other user lays out the parts and
# puts a link to his own script where the Dock program goes.
attack_root() {
  local root_mode_after=$1 expected=$2
  new_home "$case"
  bus=""
  local data=$home/.local/share
  as "$user" mkdir -p "$data/trash-editor"
  chmod 0755 "$home/.local" "$data"
  as "$user" chmod 0777 "$data/trash-editor"
  local evidence=$work/$case/evidence
  mkdir -m 0777 "$evidence"
  cat >"$work/$case/evil.sh" <<EOF
#!/bin/sh
id -u >"$evidence/ran-as"
EOF
  chmod 0755 "$work/$case/evil.sh"
  local macos=$data/trash-editor/System/Library/CoreServices/Dock.app/Contents/MacOS
  as "$attacker" mkdir -p "$macos" "$data/trash-editor/Users/Shared" "$data/trash-editor/var/folders"
  as "$attacker" ln -s "$work/$case/evil.sh" "$macos/Dock"
  as "$user" chmod "$root_mode_after" "$data/trash-editor"
  local status=0
  run_user timeout 30 "$launcher" --dock >"$work/$case/out" 2>"$work/$case/err" || status=$?
  sleep 1
  [ "$status" -ne 0 ] || fail "the session started (exit 0)"
  [ ! -e "$evidence/ran-as" ] || fail "the other user's script ran as user $(cat "$evidence/ran-as")"
  [ "$(wc -l <"$work/$case/err")" -eq 1 ] || fail "not one line on stderr: $(cat "$work/$case/err")"
  grep -q -- "$expected" "$work/$case/err" || fail "stderr does not say \"$expected\": $(cat "$work/$case/err")"
  end_users_processes
}
case_root_open_to_others() { attack_root 0777 "can be written by others (mode 777)"; }
case_root_parts_of_another() { attack_root 0700 "belongs to user $attacker, not to you"; }

case_view_confines() {
  new_home "$case"
  start_bus
  local data=$home/.local/share config=$home/.config root=$home/.local/share/trash-editor
  as "$user" mkdir -p "$config/autostart" "$data/Trash/files" "$home/Pictures" "$root"
  cp "$source/src/app/Resources/trashfull@2x.png" "$home/Pictures/full.png"
  # Pictures outside the home folder: read where the user could read them.
  local elsewhere=$work/$case/elsewhere host_tmp
  mkdir -p "$elsewhere"
  host_tmp=$(mktemp /tmp/qv-session-view-host.XXXXXX)
  cp "$source/src/app/Resources/trashempty@2x.png" "$elsewhere/empty.png"
  chmod -R a+rX "$elsewhere" "$home/Pictures"
  # A second display, another user's, and a listener on the host's loopback.
  Xvfb -displayfd 3 -screen 0 320x200x24 -nolisten tcp 3>"$work/$case/other-display" >/dev/null 2>&1 &
  local other_x=$!
  pids+=("$other_x")
  within 100 grep -q . "$work/$case/other-display" || fail "no second display"
  local other
  other=X$(head -n 1 "$work/$case/other-display")
  /usr/bin/python3 -c 'import socket,sys,time
s=socket.socket(); s.bind(("127.0.0.1",0)); s.listen(); print(s.getsockname()[1], flush=True); time.sleep(60)' \
    >"$work/$case/port" &
  local listener=$!
  pids+=("$listener")
  within 50 grep -q . "$work/$case/port" || fail "no listener"
  local port
  port=$(head -n 1 "$work/$case/port")

  # name | command run inside the view | expected exit status (0 or "fail")
  local probes=(
    "autostart entry|echo x >'$config/autostart/from-view.desktop'|fail"
    "file in the home folder|echo x >'$home/dropped'|fail"
    "editor's settings|echo x >'$config/trash-editor/probe'|0"
    "editor's data|echo x >'$data/trash-editor/probe'|0"
    "the Trash|echo x >'$data/Trash/files/probe'|0"
    "picture in the home folder|head -c 8 '$home/Pictures/full.png' >/dev/null|0"
    "picture elsewhere|head -c 8 '$elsewhere/empty.png' >/dev/null|0"
    "the host's /tmp|test -e '$host_tmp'|fail"
    "the network|bash -c 'exec 3<>/dev/tcp/127.0.0.1/$port'|fail"
    "own display|test -S /tmp/.X11-unix/X${display#:}|0"
    "another display|test -e /tmp/.X11-unix/$other|fail"
    "the session bus, through the proxy|dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.GetId|0"
    "TIOCSTI into the caller's terminal|/usr/bin/python3 -c 'import fcntl,termios; fcntl.ioctl(0, termios.TIOCSTI, bytes([120]))'|fail"
  )
  local probe name command expected status
  for probe in "${probes[@]}"; do
    IFS='|' read -r name command expected <<<"$probe"
    status=0
    # script gives the run a terminal of its own, whose session the view must leave.
    printf '%s\n' "$command" >"$work/$case/probe.sh"
    chmod 0644 "$work/$case/probe.sh"
    run_user script -qec "env QV_DOCK_BUNDLE=$libexec/Dock.app QV_OPEN_DIR=$libexec/bin $libexec/sandbox $root -- sh $work/$case/probe.sh" \
      /dev/null >"$work/$case/probe.log" 2>&1 </dev/null || status=$?
    case "$expected" in
      0) [ "$status" -eq 0 ] || fail "$name: refused inside the view (status $status): $(cat "$work/$case/probe.log")" ;;
      fail) [ "$status" -ne 0 ] || fail "$name: allowed inside the view" ;;
    esac
  done
  [ ! -e "$config/autostart/from-view.desktop" ] || fail "the autostart entry was written"
  kill "$other_x" "$listener" 2>/dev/null || true
  rm -f -- "$host_tmp"
  end_users_processes
}

case_screen_reader() {
  new_home "$case"
  start_bus at-spi || return 0
  start_session
  within 300 has_window "Trash Editor" || { fail "no editor window"; end_users_processes; return 0; }
  cat >"$work/$case/reader.py" <<'EOF'
import sys, time
import pyatspi

def buttons(node, found):
    try:
        role = node.getRole()
    except Exception:
        return
    if role == pyatspi.ROLE_PUSH_BUTTON:
        found.append(node.name)
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            buttons(child, found)

for _ in range(100):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None:
            continue
        for window in app:
            if window is not None and window.name == "Trash Editor":
                found = []
                buttons(window, found)
                print("\n".join(found))
                sys.exit(0)
    time.sleep(0.2)
sys.exit(1)
EOF
  chmod 0644 "$work/$case/reader.py"
  local names
  names=$(run_user timeout 60 /usr/bin/python3 "$work/$case/reader.py" 2>"$work/$case/reader.err") ||
    fail "the AT-SPI client did not find the editor's window: $(tail -n 3 "$work/$case/reader.err")"
  local button
  for button in "Make Backup" "Restore Backup" "Default Pictures" "Set New Trash"; do
    grep -qx -- "$button" <<<"$names" || fail "the AT-SPI client did not read the button \"$button\" (read: $(tr '\n' ',' <<<"$names"))"
  done
  end_users_processes
}

case_no_bus_leaves_nothing() {
  new_home "$case"
  bus=""
  touch "$work/$case/before"
  start_session
  within 300 has_window "Trash Editor" || fail "no editor window"
  sleep 2
  # What keeps a bus library from starting a bus of its own (dbus-launch, where it is
  # installed) in every program of the view.
  local pid address
  for pid in $(users_processes | awk '$2 == "Dock" || $2 == "trash-editor" {print $1}'); do
    address=$(tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | sed -n 's/^DBUS_SESSION_BUS_ADDRESS=//p')
    [ "$address" = disabled: ] || fail "$(cat "/proc/$pid/comm") has DBUS_SESSION_BUS_ADDRESS \"$address\", not \"disabled:\""
  done
  quit_editor
  within 150 eval '! kill -0 "$session" 2>/dev/null' || fail "the session did not end after Ctrl+Q"
  kill "$session" 2>/dev/null || true
  wait "$session" 2>/dev/null || true
  within 50 none_of_the_users || fail "left running: $(left_running)"
  [ ! -e "$home/.dbus" ] || fail "a bus was started: $home/.dbus exists"
  local left
  left=$(find /tmp -maxdepth 2 -user "$user" -newer "$work/$case/before" 2>/dev/null || true)
  [ -z "$left" ] || fail "left in /tmp: $left"
  end_users_processes
}

case_menu_session_ends() {
  new_home "$case"
  start_bus
  start_session
  within 300 has_window "Trash Editor" || fail "no editor window"
  within 300 has_window Dock || fail "no Dock window"
  sleep 1
  quit_editor
  within 150 eval '! kill -0 "$session" 2>/dev/null' || fail "the session still runs after Ctrl+Q: $(users_processes | tr '\n' ' ')"
  kill "$session" 2>/dev/null || true
  wait "$session" 2>/dev/null || true
  within 50 eval '! has_window Dock' || fail "the Dock is still shown"
  within 50 none_of_the_users || fail "left running: $(left_running)"
  end_users_processes
}

case_login_dock_stays() {
  new_home "$case"
  start_bus
  start_session --dock
  within 300 has_window Dock || fail "no Dock window"
  # The Dock is told where the session's request FIFO is; a program in a view of the
  # same root (as confined as the Dock) asks the session for an editor through it.
  local dock requests
  dock=$(dock_pid)
  requests=$(tr '\0' '\n' <"/proc/$dock/environ" 2>/dev/null | sed -n 's/^QV_SESSION_REQUESTS=//p')
  [ -n "$requests" ] || fail "the Dock has no QV_SESSION_REQUESTS"
  run_user env QV_DOCK_BUNDLE="$libexec/Dock.app" QV_OPEN_DIR="$libexec/bin" QV_SESSION_REQUESTS="$requests" \
    "$libexec/sandbox" "$home/.local/share/trash-editor" -- sh -c 'echo editor >"$QV_SESSION_REQUESTS"' ||
    fail "the request FIFO $requests cannot be written from inside the view"
  within 300 has_window "Trash Editor" || fail "no editor window after the request"
  sleep 1
  quit_editor
  within 100 eval '! has_window "Trash Editor"' || fail "the editor did not quit"
  sleep 7  # longer than the session's idle wait
  kill -0 "$session" 2>/dev/null || fail "the session ended with its editor"
  has_window Dock || fail "the Dock went with the editor"
  end_users_processes
}

# Starts an editor with `start`, minimises it, starts again: the first is mapped,
# active, and the only one.
second_start_raises() {
  local start=$1
  $start
  within 300 has_window "Trash Editor" || { fail "no editor window"; return 0; }
  local window
  window=$(window_named "Trash Editor")
  sleep 1
  xdotool windowminimize "$window"
  within 50 eval '! is_mapped "$window"' || fail "the editor did not minimise"
  local second=0
  run_user timeout 30 $second_command >>"$work/session.log" 2>&1 || second=$?
  [ "$second" -eq 0 ] || fail "the second start failed ($second)"
  within 100 is_mapped "$window" || fail "the editor is not shown again"
  within 100 is_active "$window" || fail "the editor is not the active window ($(active_window), not $window)"
  local count
  count=$(xdotool search --onlyvisible --name '^Trash Editor$' 2>/dev/null | wc -l)
  [ "$count" -eq 1 ] || fail "$count editor windows"
}
case_second_start_raises() {
  new_home "$case"
  start_bus
  second_command=$launcher
  second_start_raises start_session
  end_users_processes
}
case_desktop_second_start() {
  new_home "$case"
  start_bus
  second_command="$libexec/trash-editor --desktop"
  start_desktop_editor() {
    spawn_user "$libexec/trash-editor" --desktop >>"$work/session.log" 2>&1
    pids+=($!)
  }
  second_start_raises start_desktop_editor
  end_users_processes
}

all_cases=(root-open-to-others root-parts-of-another view-confines screen-reader no-bus-leaves-nothing
  menu-session-ends login-dock-stays second-start-raises desktop-second-start)
[ $# -gt 0 ] || set -- "${all_cases[@]}"
for case in "$@"; do
  note "start"
  before=$failures
  "case_${case//-/_}"
  if [ "$failures" -eq "$before" ]; then note "passed"; else note "FAILED"; fi
done
case=summary
if [ "$failures" -ne 0 ]; then
  echo "--- session log" >&2
  tail -n 40 "$work/session.log" >&2 2>/dev/null || true
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "session view test passed"
