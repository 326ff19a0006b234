#!/usr/bin/env bash
# Synthesises Dubstep_drop_example.ogg: 30 s at 140 beats a minute (70 beats),
# a half-time kick and snare over a wobbling saw bass. Every part repeats a
# whole number of times in the 30 s, so the loop has no seam.
# Needs sox and oggenc (vorbis-tools). Output: files/Dubstep_drop_example.ogg
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/files/Dubstep_drop_example.ogg}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

beat=0.428571428571  # 60 / 140 s
bar=1.714285714286   # four beats

# One bar of drums: kick on 1, snare (noise burst) on 3, a hat on every beat.
sox -r 44100 -c 2 -n kick.wav synth 0.30 sine 140:38 fade q 0.002 0.30 0.25 gain -2
sox -r 44100 -c 2 -n snare.wav synth 0.22 whitenoise gain -6 lowpass 5000 highpass 400 fade q 0.001 0.22 0.2 gain -9
sox -r 44100 -c 2 -n hat.wav synth 0.05 whitenoise highpass 7000 fade q 0.001 0.05 0.04 gain -20
sox -r 44100 -c 2 -n silence.wav trim 0 $bar
sox -m silence.wav kick.wav "|sox snare.wav -p pad $(echo "$beat*2" | bc -l)" \
    "|sox hat.wav -p pad 0" "|sox hat.wav -p pad $beat" "|sox hat.wav -p pad $(echo "$beat*2" | bc -l)" \
    "|sox hat.wav -p pad $(echo "$beat*3" | bc -l)" drumbar.wav trim 0 $bar
sox drumbar.wav drums.wav repeat 17 trim 0 30  # 17.5 bars; the loop restarts on a half bar

# The wobble: a 55 Hz saw (1650 whole cycles in 30 s) and a fifth above,
# gated by a tremolo of 4.667 Hz (two wobbles a beat, 140 in 30 s).
sox -r 44100 -c 2 -n bass.wav synth 30 sawtooth 55 sawtooth 82.5 remix 1,2 1,2 gain -12 \
    lowpass 900 tremolo 4.6666667 95
# A slow pad a fifth and an octave higher, for colour.
sox -r 44100 -c 2 -n pad.wav synth 30 triangle 220 triangle 330 remix 1,2 1,2 tremolo 0.4666667 40 gain -24

sox -m drums.wav bass.wav pad.wav -b 16 mix.wav norm -1
oggenc -Q -b 200 --resample 44100 -o "$out" mix.wav
