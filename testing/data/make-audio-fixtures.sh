#!/usr/bin/env bash
# Generates the audio the capture tests record: spoken words from espeak-ng, a steady hum and
# silence from sox, all at 16 kHz mono unless the name says otherwise.
set -euo pipefail
out="$1"
mkdir -p "$out"
cd "$out"

espeak-ng -w raw-speech.wav "Please send the quarterly report to the whole team before Friday afternoon."
sox raw-speech.wav -r 16000 -c 1 -e floating-point -b 32 speech.wav
# The same speech as a microphone that delivers 16-bit stereo.
sox raw-speech.wav -r 16000 -c 2 -e signed-integer -b 16 speech-s16-stereo.wav
# The same speech at a rate the recorder does not ask for.
sox raw-speech.wav -r 44100 -c 1 -e floating-point -b 32 speech-44k.wav
sox -n -r 16000 -c 1 -e floating-point -b 32 pause.wav trim 0 1.5
# A quiet room, then a steady hum that goes on (a fan, a transformer).
sox -n -r 16000 -c 1 -e floating-point -b 32 tone.wav synth 6 sine 120 vol 0.1
sox pause.wav tone.wav hum.wav
rm -f tone.wav
# Two phrases with a pause between them, then silence.
espeak-ng -w raw-second.wav "The meeting moved to Tuesday."
sox raw-second.wav -r 16000 -c 1 -e floating-point -b 32 second.wav
sox speech.wav pause.wav second.wav pause.wav phrases.wav
rm -f raw-speech.wav raw-second.wav
