#!/usr/bin/env bash
# Speaks English text into a mono MP3: the course recordings are made with it at build time,
# and tests use it for short MP3 fixtures.
#
#   make-mp3.sh "<text>" <out.mp3> [seconds]          speak the text
#   make-mp3.sh --file <script.txt> <out.mp3> [seconds] speak a lesson script
#
# [seconds] adds that much silence after the speech (needs sox), for fixtures that must
# last a known minimum time. The MP3 is written to a temporary file beside <out.mp3> and
# renamed into place, so an interrupted run never leaves a half-written recording; the
# temporary name does not end in ".mp3", so the program never lists it.
#
# The voice and speed can be changed with SONDREL_VOICE (default en-us) and
# SONDREL_SPEED (words per minute, default 155).
set -euo pipefail

die() {
  echo "make-mp3.sh: $*" >&2
  exit 1
}

usage() {
  die "usage: make-mp3.sh \"<text>\" <out.mp3> [seconds] | make-mp3.sh --file <script.txt> <out.mp3> [seconds]"
}

need() {
  command -v "$1" >/dev/null 2>&1 || die "$1 is not installed; run tools/install-deps.sh"
}

from_file=""
if [[ ${1-} == "--file" ]]; then
  [[ $# -ge 3 && $# -le 4 ]] || usage
  from_file=$2
  shift 2
  [[ -f $from_file && -r $from_file ]] || die "cannot read the script \"$from_file\""
  text=$(<"$from_file")
else
  [[ $# -ge 2 && $# -le 3 ]] || usage
  text=$1
  shift
fi
out=$1
padding=${2-}

[[ $text == *[![:space:]]* ]] || die "there is nothing to say for \"$out\""
[[ $out == *.mp3 || $out == *.MP3 ]] || die "the output \"$out\" must end in .mp3"
if [[ -n $padding ]]; then
  [[ $padding =~ ^[0-9]+([.][0-9]+)?$ ]] || die "the padding \"$padding\" is not a number of seconds"
fi

need espeak-ng
need lame
[[ -z $padding ]] || need sox

voice=${SONDREL_VOICE:-en-us}
speed=${SONDREL_SPEED:-155}

out_dir=$(dirname -- "$out")
mkdir -p -- "$out_dir" || die "cannot create the folder \"$out_dir\""

work=$(mktemp -d "${TMPDIR:-/tmp}/sondrel-mp3.XXXXXX") || die "cannot create a temporary folder"
partial=""
cleanup() {
  rm -rf -- "$work"
  [[ -z $partial ]] || rm -f -- "$partial"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

printf '%s\n' "$text" >"$work/text.txt"
espeak-ng -v "$voice" -s "$speed" -f "$work/text.txt" -w "$work/speech.wav" \
  || die "espeak-ng could not speak \"$out\""
# A WAV header alone is 44 bytes: anything that small means no speech came out.
[[ $(stat -c %s "$work/speech.wav") -gt 1000 ]] || die "espeak-ng made no speech for \"$out\""

wav="$work/speech.wav"
if [[ -n $padding ]]; then
  sox "$wav" "$work/padded.wav" pad 0 "$padding" || die "sox could not add silence for \"$out\""
  wav="$work/padded.wav"
fi

partial=$(mktemp "$out_dir/.$(basename -- "$out").part.XXXXXX") || die "cannot write in \"$out_dir\""
# Mono speech at espeak-ng's 22.05 kHz: 64 kbit/s keeps the voice clear and the files small.
lame --quiet --noreplaygain -m m -b 64 -q 2 "$wav" "$partial" \
  || die "lame could not encode \"$out\""
chmod 644 -- "$partial"
mv -f -- "$partial" "$out" || die "cannot move the recording into \"$out\""
partial=""
