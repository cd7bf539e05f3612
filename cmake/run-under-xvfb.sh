#!/usr/bin/env bash
# Runs a command on a private Xvfb server (and openbox with --window-manager, the xcompmgr compositing
# manager with --compositor), then stops what it started.
# Xvfb picks a free display itself (-displayfd), so any number of these can run side by side.
# KESTRELIO_XVFB_SCREEN sets the screen (default 1920x1080x24). The command finds the window manager's
# process id in KESTRELIO_TEST_WINDOW_MANAGER_PID, to stall it for a while.
set -u

window_manager=0
compositor=0
while [ $# -gt 0 ]; do
    case "$1" in
        --window-manager) window_manager=1; shift ;;
        --compositor) compositor=1; shift ;;
        *) break ;;
    esac
done

work=$(mktemp -d)
cleanup() {
    [ -n "${compositor_pid:-}" ] && kill "$compositor_pid" 2>/dev/null
    # A window manager left stopped by the command would hold its termination until it runs again.
    [ -n "${wm_pid:-}" ] && kill -CONT "$wm_pid" 2>/dev/null && kill "$wm_pid" 2>/dev/null
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 "${KESTRELIO_XVFB_SCREEN:-1920x1080x24}" -nolisten tcp -noreset +extension GLX +extension Composite \
    3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!

for _ in $(seq 1 100); do
    [ -s "$work/display" ] && break
    if ! kill -0 "$xvfb_pid" 2>/dev/null; then
        echo "run-under-xvfb: Xvfb did not start:" >&2
        cat "$work/xvfb.log" >&2
        exit 1
    fi
    sleep 0.1
done
if [ ! -s "$work/display" ]; then
    echo "run-under-xvfb: Xvfb gave no display number" >&2
    exit 1
fi
export DISPLAY=":$(head -n 1 "$work/display")"

if [ "$window_manager" -eq 1 ]; then
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    export KESTRELIO_TEST_WINDOW_MANAGER_PID="$wm_pid"
    # Up to 30 s: beside a full suite several servers and window managers start at once.
    for _ in $(seq 1 300); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.1
    done
    # openbox announces itself before it has finished starting; give it a moment to settle.
    sleep 0.5
fi

if [ "$compositor" -eq 1 ]; then
    xcompmgr >"$work/xcompmgr.log" 2>&1 &
    compositor_pid=$!
    # xcompmgr owns _NET_WM_CM_S0 once it runs; tests that depend on it wait for the owner themselves.
    sleep 0.3
fi

"$@"
