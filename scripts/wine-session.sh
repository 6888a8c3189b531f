# Sourced (not run) by the scripts that use the Windows build under Wine on a virtual display.
# The sourcing script defines fail MESSAGE (which ends it) before calling anything here.

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
  local seconds="$1"; shift
  for _ in $(seq 1 $((seconds * 10))); do "$@" && return 0; sleep 0.1; done
  return 1
}

# Makes the folder $work (named after $1) and removes it at exit, with the Wine prefix in it
# and every process whose number is added to pids.
wine_session_folder() {
  work="$(mktemp -d "/tmp/$1.XXXXXX")"
  pids=()
  trap wine_session_end EXIT
}

wine_session_end() {
  WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}

# A virtual display of size $1 (WIDTHxHEIGHT) with openbox as its window manager, DISPLAY
# exported. It must be up before the first Wine process: the prefix's desktop process picks
# the display driver when it starts, and every program of the prefix then uses that one
# (started without a display, it is the null driver: windows that no display shows).
wine_session_display() {
  # Xvfb picks a free display and writes its number. Without -noreset it resets when its last
  # client leaves (here the xdpyinfo that checks it is up), and a client that connects during
  # the reset, such as the openbox started next, is turned away.
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
  pids+=($!)
  wait_for 10 test -s "$work/display" || fail "Xvfb did not start"
  export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
  wait_for 10 xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not start"
  openbox >"$work/openbox.log" 2>&1 &
  pids+=($!)
  # wmctrl needs the window manager up.
  wait_for 10 wmctrl -m >/dev/null 2>&1 || { cat "$work/openbox.log" >&2; fail "openbox did not start"; }
}

# A fresh 64-bit prefix in $work/prefix, with a home of its own, so that the prefix's
# Documents is a folder in it and not the user's.
wine_session_prefix() {
  export HOME="$work/home" WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  mkdir -p "$HOME"
  unset WINEPATH WINEQT_QPA_PLATFORM
  wine wineboot --init >/dev/null 2>&1
}
