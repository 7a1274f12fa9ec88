# Driving the real program in a virtual display with xdotool, for the scripts that do (sourced by
# scripts/e2e-loop-to-gif and tests/screens/read-back-panels). Each step waits for what it needs to see (a
# window on the screen, the keyboard focus, a dialog drawn anew, a line of the program's output) until a
# deadline on the clock, so that a loaded machine makes a run slower, not a failure; only what never comes
# waits out its deadline.
# The caller sets work (its folder; the program's standard output goes to out.log there) and, once the
# program runs, app_pid, and defines fail MESSAGE, which ends the run.

# Runs the command $2... every tenth of a second until it succeeds, for up to $1 seconds; false when it never
# does.
poll() {
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < end)) || return 1
    sleep 0.1
  done
}

# Ends the run when the process $1 has ended, saying it ended while waiting for $2.
still_running() { kill -0 "$1" 2>/dev/null || fail "$2"; }

# Starts a virtual display of the run's own and points DISPLAY at it: Xvfb picks a free number and writes
# it to fd 3 once it accepts connections. Sets xvfb_pid.
start_display() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  poll 60 display_written || fail "no virtual display"
  export DISPLAY=":$(head -n 1 "$work/display")"
}
display_written() { [ -s "$work/display" ] || { still_running "$xvfb_pid" "no virtual display"; false; }; }

# One thread each for ImageMagick and tesseract: their OpenMP threads, spinning beside a busy machine's other
# work, make them many times slower (tesseract took 28 s instead of 0.7 s for one panel at load 40).
export MAGICK_THREAD_LIMIT=1 OMP_THREAD_LIMIT=1

# xdotool, ended after a minute when what it waits for never comes.
xdo() { timeout 60 xdotool "$@"; }

# True while the window $1 is on the screen.
shown() { xdotool search --onlyvisible --name "." 2>/dev/null | grep -qx "$1"; }

# Prints the id of the visible window titled $1, waiting up to $2 seconds.
wait_window() { poll "$2" window_titled "$1"; }
window_titled() {
  local id
  id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
  [ -n "$id" ] && echo "$id" && return 0
  still_running "$app_pid" "the program ended while waiting for the window \"$1\""
  false
}

# Waits up to $2 seconds for a line of the program's output matching the pattern $1.
wait_line() { poll "$2" line_written "$1"; }
line_written() {
  grep -q -- "$1" "$work/out.log" && return 0
  still_running "$app_pid" "the program ended while waiting for \"$1\""
  false
}

# Gives the window $1 the keyboard focus; false when it is not on the screen or does not take the focus
# within a minute.
focus() {
  local end=$((SECONDS + 60))
  while ((SECONDS < end)); do
    shown "$1" || return 1
    xdo windowfocus --sync "$1" 2>/dev/null || true
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && return 0
    sleep 0.2
  done
  return 1
}

# A digest of what the window $1 shows, or the part $2 of it (WIDTHxHEIGHT+X+Y) when given.
picture() { { import -window "$1" ${2:+-crop "$2"} rgb:- 2>/dev/null || true; } | md5sum; }

# Prints the digest of the window $1 (or its part $3) once it has shown the same for a second, waiting up to
# $2 seconds.
settled() {
  local now before="" end=$((SECONDS + $2))
  while ((SECONDS < end)); do
    now=$(picture "$1" "${3:-}")
    [ "$now" = "$before" ] && { echo "$now"; return 0; }
    before=$now
    sleep 1
  done
  return 1
}

# Waits up to $3 seconds for the window $1 (or its part $4) to show something else than the digest $2.
redrawn() { poll "$3" differs "$1" "$2" "${4:-}"; }
differs() { [ "$(picture "$1" "$3")" != "$2" ]; }

# Presses Return in the dialog $1 until it has gone, three times at most (a Return while the location's
# completion shows only closes the completion); false when it stays.
confirm() {
  local end
  for _ in 1 2 3; do
    shown "$1" || return 0
    focus "$1" || continue
    xdo key Return
    end=$((SECONDS + 10))
    while ((SECONDS < end)); do
      shown "$1" || return 0
      sleep 0.2
    done
  done
  ! shown "$1"
}

# Chooses the path $2 in the open dialog $1, three tries at most; false when the dialog stays. "/" brings
# up the location field with "/" in it; the rest is typed once GTK has drawn the field, because it drops
# the keys that reach the field before. Once the field has the focus, a "/" more is only a character in it,
# which ctrl+a and the path typed over it replace.
open_path() {
  local before
  for _ in 1 2 3; do
    shown "$1" || return 0
    focus "$1" || continue
    before=$(settled "$1" 30) || continue
    xdo key slash
    redrawn "$1" "$before" 30 || continue
    xdo key ctrl+a
    xdo type --delay 25 "$2"
    confirm "$1" && return 0
  done
  ! shown "$1"
}

# Types the path $2 over the name in the save dialog $1 (its name field has the focus when it opens) and
# confirms it, three tries at most; false when the dialog stays.
save_path() {
  for _ in 1 2 3; do
    shown "$1" || return 0
    focus "$1" || continue
    xdo key ctrl+a
    xdo type --delay 25 "$2"
    confirm "$1" && return 0
  done
  ! shown "$1"
}
