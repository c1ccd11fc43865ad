# Sourced by sh and bash alike: an Xvfb of one's own for the scripts that show the game.
#   start_xvfb DIR [WIDTHxHEIGHT]   starts it (default 1024x768, 24 bits, no TCP, its log in
#                                   DIR/xvfb.log), waits until a client's request is answered
#                                   (xdpyinfo, from x11-utils), then sets xvfb_pid and exports
#                                   DISPLAY; on a failure it says why on stderr and returns 1
#   stop_xvfb                       ends it, if it runs, and waits for it
# A display number alone is not enough: a server that gave one and then died or hung would
# leave every later step to fail with a misleading message.
start_xvfb() {
    xvfb_dir=$1
    : >"$xvfb_dir/xvfb.display"
    Xvfb -displayfd 3 -screen 0 "${2:-1024x768}x24" -nolisten tcp -noreset \
        3>"$xvfb_dir/xvfb.display" >"$xvfb_dir/xvfb.log" 2>&1 &
    xvfb_pid=$!
    xvfb_number=
    xvfb_tries=0
    while [ "$xvfb_tries" -lt 300 ]; do
        xvfb_number=$(head -n 1 "$xvfb_dir/xvfb.display")
        [ -n "$xvfb_number" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
        xvfb_tries=$((xvfb_tries + 1))
    done
    if [ -z "$xvfb_number" ]; then
        echo "Xvfb gave no display number; its log ($xvfb_dir/xvfb.log): $(cat "$xvfb_dir/xvfb.log")" >&2
        stop_xvfb
        return 1
    fi
    if ! command -v xdpyinfo >/dev/null; then
        echo "xdpyinfo is not installed (x11-utils): cannot tell whether Xvfb on :$xvfb_number answers" >&2
        stop_xvfb
        return 1
    fi
    if ! timeout 30 xdpyinfo -display ":$xvfb_number" >"$xvfb_dir/xdpyinfo.out" 2>&1; then
        echo "Xvfb on :$xvfb_number does not answer: $(cat "$xvfb_dir/xdpyinfo.out"); its log: $(cat "$xvfb_dir/xvfb.log")" >&2
        stop_xvfb
        return 1
    fi
    DISPLAY=:$xvfb_number
    export DISPLAY
}

stop_xvfb() {
    [ -n "${xvfb_pid:-}" ] || return 0
    kill "$xvfb_pid" 2>/dev/null || :
    wait "$xvfb_pid" 2>/dev/null || :
    xvfb_pid=
}
