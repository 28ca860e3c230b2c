#!/usr/bin/env bash
# tests/app/e2e/concurrent-runs-check.sh
#
# Two headless scripts/run sessions at once, each with a view of its own: the editor
# of the second sets the default Trash (Alt+D, Alt+S), which restarts its Dock with
# "killall Dock". The first run's Dock must live on with the same pid, the second's
# must be a new one. Builds build-run/ like scripts/run; ends both runs by pid.
set -euo pipefail
cd "$(dirname "$0")/../../.."

work=$(mktemp -d /tmp/qv-two-runs.XXXXXX)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf -- "$work"
}
trap cleanup EXIT

# Starts scripts/run with the view $work/$1 and waits until it has its screenshot.
start_run() {
  scripts/run "$work/$1" >"$work/$1.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 600); do
    grep -q '^running on' "$work/$1.log" && return 0
    sleep 0.5
  done
  cat "$work/$1.log" >&2
  return 1
}

# The pids of the Docks on display $1 (read from the processes' own environment).
docks_on() {
  local environ pid
  for environ in /proc/[0-9]*/environ; do
    pid=${environ#/proc/}; pid=${pid%/environ}
    [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = Dock ] || continue
    tr '\0' '\n' 2>/dev/null <"$environ" | grep -qxF "DISPLAY=$1" && echo "$pid"
  done
  return 0
}
display_of() { sed -n 's/^virtual display //p' "$work/$1.log"; }

bash scripts/setup
cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_SANITIZE=OFF -DBUILD_TESTING=OFF >/dev/null
cmake --build build-run --parallel "${QV_BUILD_JOBS:-$(nproc)}" --target trash-editor qv_dock qv_open >/dev/null
start_run a
start_run b
display_a=$(display_of a)
display_b=$(display_of b)
dock_a=$(docks_on "$display_a")
dock_b=$(docks_on "$display_b")
echo "run a: display $display_a, Dock $dock_a; run b: display $display_b, Dock $dock_b"
[ -n "$dock_a" ] && [ -n "$dock_b" ] || { echo "FAIL: a run has no Dock" >&2; exit 1; }

DISPLAY=$display_b xdotool key --delay 50 alt+d alt+s
restarted=""
for _ in $(seq 200); do
  restarted=$(docks_on "$display_b")
  [ -n "$restarted" ] && [ "$restarted" != "$dock_b" ] && break
  sleep 0.1
done
echo "after run b's restart: run a's Docks: $(docks_on "$display_a" | tr '\n' ' ')run b's Docks: $restarted"
[ "$(docks_on "$display_a")" = "$dock_a" ] || { echo "FAIL: run b's restart ended run a's Dock" >&2; exit 1; }
[ -n "$restarted" ] && [ "$restarted" != "$dock_b" ] || { echo "FAIL: run b's Dock was not restarted" >&2; exit 1; }
echo "two runs at once: each restart reaches its own Dock only"
