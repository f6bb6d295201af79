# Sourced by the scripts that show Brimwell's window: an X display of their
# own, and bounded waits instead of fixed sleeps, so a slow first run (Wine
# making its prefix and font cache) waits longer and a broken one says why.

# start_xvfb LOG: starts Xvfb on the first free display from :90, waits until
# it takes connections (up to 10 s) and exports DISPLAY; xvfb_pid is its id.
# The screen holds the window whole at twice the usual scaling (192 DPI).
start_xvfb() {
  local log="$1" n
  for n in $(seq 90 119); do [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || break; done
  Xvfb ":$n" -screen 0 1600x1200x24 -nolisten tcp >>"$log" 2>&1 & xvfb_pid=$!
  for _ in $(seq 1 100); do
    if DISPLAY=":$n" xdotool getdisplaygeometry >/dev/null 2>&1; then
      export DISPLAY=":$n"
      return 0
    fi
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "Xvfb did not start on display :$n within 10 seconds (its output: $log)." >&2
  echo "Try: bash tools/setup-debian.sh (installs xvfb), or run with a display (DISPLAY set)." >&2
  return 1
}

# wait_for_window CAPTION SECONDS [PID]: waits until a visible window whose
# caption starts with CAPTION exists and prints its id. Gives up after
# SECONDS, or as soon as the process PID has ended.
wait_for_window() {
  local caption="$1" seconds="$2" pid="${3:-}" id deadline=$((SECONDS + $2))
  while [ "$SECONDS" -lt "$deadline" ]; do
    id=$(xdotool search --onlyvisible --name "^$caption" 2>/dev/null | head -n 1 || true)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then return 1; fi
    sleep 0.25
  done
  return 1
}

# Xvfb runs no window manager, yet Wine waits up to 2 s for one to withdraw
# each window that closes, every message box a test answers among them.
# Windows that Wine manages itself close at once: a test that starts its own
# Xvfb asks for them in its prefix and puts the setting back when it ends,
# so the demo's window in that prefix keeps its usual look.
# unmanaged_windows RUNNER, managed_windows_again RUNNER
x11_driver_key='HKCU\Software\Wine\X11 Driver'
unmanaged_windows() { $1 reg add "$x11_driver_key" /v Managed /t REG_SZ /d N /f >/dev/null 2>&1; }
managed_windows_again() { $1 reg delete "$x11_driver_key" /v Managed /f >/dev/null 2>&1; }
