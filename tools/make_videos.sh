#!/usr/bin/env bash
# Makes the intro and the two ending videos (assets/videos/*.mp4) from our own
# material: caption cards over a flickering, grainy dark picture, and a sound
# track of a synthesised drone with the game's own sounds (tools/make_sounds.py)
# laid over it. H.264 and AAC in MP4, which the game's video player decodes.
# Run again to recreate them: tools/make_videos.sh
set -euo pipefail
cd "$(dirname "$0")/.."
out=assets/videos
snd=assets/sounds
font=assets/fonts/DejaVuSans.ttf
bold=assets/fonts/DejaVuSans-Bold.ttf
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"
q=(-hide_banner -loglevel error -y)
W=640 H=360 FPS=25

# One clip: make_clip NAME SECONDS TINT "caption|from|to" ... (captions fade in and out over their span)
make_clip() {
  local name=$1 secs=$2 tint=$3
  shift 3
  local filters="noise=alls=18:allf=t,vignette=PI/4,eq=brightness=0.02*sin(2*PI*t*3):eval=frame"
  local i=0
  for cap in "$@"; do
    IFS='|' read -r text from to <<<"$cap"
    printf '%s' "$text" >"$tmp/cap$i.txt"
    local fade="if(lt(t,$from+0.6),(t-$from)/0.6,if(gt(t,$to-0.6),($to-t)/0.6,1))"
    filters+=",drawtext=fontfile=$font:textfile=$tmp/cap$i.txt:fontcolor=0xe8dcc8:fontsize=22"
    filters+=":x=(w-text_w)/2:y=(h-text_h)/2:enable='between(t,$from,$to)':alpha='$fade'"
    i=$((i + 1))
  done
  filters+=",fade=t=in:st=0:d=0.8,fade=t=out:st=$(awk "BEGIN { print $secs - 0.8 }"):d=0.8,format=yuv420p"

  # Sound: a low drone with a slow beat, then the game's own cues laid over it.
  sox -n -r 44100 -c 2 "$tmp/drone.wav" synth "$secs" sine 55 sine 82.5 tremolo 0.5 60 gain -14 \
    fade q 0.8 "$secs" 0.8
  sox -m "$tmp/drone.wav" "$tmp/cues.wav" "$tmp/$name.wav" norm -3
  ffmpeg "${q[@]}" -f lavfi -i "color=c=$tint:s=${W}x${H}:r=$FPS:d=$secs" -i "$tmp/$name.wav" \
    -vf "$filters" -c:v libx264 -preset medium -crf 30 -c:a aac -b:a 64k -shortest -movflags +faststart \
    "$out/$name.mp4"
}

# Cues: the game's sounds at given seconds, on a silent track of the clip's length.
cues() {
  local secs=$1
  shift
  sox -n -r 44100 -c 2 "$tmp/cues.wav" trim 0 "$secs"
  for cue in "$@"; do
    IFS='@' read -r file at <<<"$cue"
    sox "$snd/$file" -r 44100 -c 2 "$tmp/one.wav" pad "$at"
    sox -m "$tmp/cues.wav" "$tmp/one.wav" "$tmp/mix.wav" trim 0 "$secs"
    mv "$tmp/mix.wav" "$tmp/cues.wav"
  done
}

cues 10 heart_beat.wav@0.5 heart_beat.wav@3.5 hit_machete.wav@5.4 heart_beat.wav@6.5 laugh.wav@8.2
make_clip intro 10 0x140806 \
  "You wake on a cold floor in a strange house.|0.4|3.4" \
  "Someone walks its halls with a machete.|3.6|6.6" \
  "Find fuel for the car in the yard. Get out.|6.8|9.6"

cues 7 door_open.wav@0.6 item_complex.wav@2.0
make_clip ending_0 7 0x0a0c12 \
  "The engine coughs twice, then catches.|0.4|3.4" \
  "You drive into the grey morning.|3.6|6.6"

cues 7 door_unlock.wav@0.6 laugh.wav@4.6
make_clip ending_1 7 0x120606 \
  "The tank is full. The road is empty.|0.4|3.4" \
  "Behind you, a light comes on upstairs.|3.6|6.6"

ls -l "$out"
