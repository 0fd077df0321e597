#!/usr/bin/env bash
# Runs a test program against a PulseAudio server of its own with a null sink, so that the real
# player plays through pulsesink and is timed by the sound server's clock, as on a desktop. The
# user's own sound server is never reached. Without PulseAudio the run is skipped (exit 77).
# Usage: with_pulse.sh <test program> [its arguments]
set -euo pipefail
for tool in pulseaudio pactl pacat; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed; the player is not tried against a PulseAudio server"
    exit 77
  fi
done
work=$(mktemp -d)
serverPid="" holderPid=""
cleanup() {
  [[ -n $holderPid ]] && kill "$holderPid" 2>/dev/null || true
  [[ -n $serverPid ]] && kill "$serverPid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/run"
# Its own runtime folder and no session bus: nothing of the desktop's is touched.
XDG_RUNTIME_DIR="$work/run" DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus" \
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=false --system=no \
  -L "module-native-protocol-unix auth-anonymous=1 socket=$work/pulse" \
  -L "module-null-sink sink_name=tests" >"$work/pulse.log" 2>&1 &
serverPid=$!
export PULSE_SERVER="unix:$work/pulse"
for _ in $(seq 300); do
  pactl list short sinks 2>/dev/null | grep -q tests && break
  sleep 0.1
done
if ! pactl list short sinks 2>/dev/null | grep -q tests; then
  echo "the private PulseAudio server did not start:" >&2
  cat "$work/pulse.log" >&2
  exit 1
fi
# An idle null sink mixes silence up to two seconds ahead, and a stream that starts then waits
# behind that silence with the server's clock standing still (0 to 2 s more for any recording,
# at any speed), which a sound card never makes it do. A silent stream of short latency keeps
# the sink mixing a few milliseconds ahead, as quick to start a stream as a device is.
pacat --latency-msec=20 --raw --format=s16le --rate=44100 --channels=2 /dev/zero &
holderPid=$!
"$@"
