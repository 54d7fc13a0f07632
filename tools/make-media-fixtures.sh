#!/usr/bin/env bash
# Makes the small sound and video clips the engine tests and benchmarks use.
# Run again to recreate them: tools/make-media-fixtures.sh
set -euo pipefail
cd "$(dirname "$0")/.."
a=tests/fixtures/audio
v=tests/fixtures/video
mkdir -p "$a" "$v"
q=(-hide_banner -loglevel error -y)

# Half a second of a 440 Hz tone, as 16-bit WAV and as Ogg Vorbis.
sox -n -r 22050 -c 1 -b 16 "$a/beep.wav" synth 0.5 sine 440 gain -3
ffmpeg "${q[@]}" -f lavfi -i "sine=frequency=440:sample_rate=22050:duration=0.5" -c:a libvorbis -q:a 2 "$a/beep.ogg"

# One second of test picture with a tone (MPEG-4 in MP4), and 2 s at 640x360 in H.264 for the benchmark.
ffmpeg "${q[@]}" -f lavfi -i "testsrc=size=160x90:rate=25:duration=1" -f lavfi -i "sine=frequency=660:duration=1" \
  -c:v mpeg4 -q:v 8 -c:a aac -b:a 32k -shortest "$v/clip.mp4"
ffmpeg "${q[@]}" -f lavfi -i "testsrc=size=640x360:rate=30:duration=2" -c:v libx264 -preset veryfast -crf 32 \
  -pix_fmt yuv420p "$v/testsrc-640x360.mp4"
ls -l "$a" "$v"
