#!/usr/bin/env bash
# A machine without a sound card: the game says so in exactly one warning
# line of its own, and the sound library's chatter does not reach the
# player. ALSA_CARD names a card that cannot exist, so the check means the
# same on machines that do have sound. The device opens after the first
# frame is shown, so the game runs in a window (xvfb-run, which
# scripts/install-deps brings) for a few frames.
set -u
bin="$1"
data="$2"
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "xvfb-run is missing: run scripts/install-deps"
  exit 1
fi
out=$(ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=alsa ALSA_CARD=motomerge-no-such-card \
      xvfb-run -a "$bin" --data-dir "$data" --frames 5 --no-vsync 2>&1)
warnings=$(printf '%s\n' "$out" | grep -c 'no audio device')
if [ "$warnings" != 1 ]; then
  echo "expected one 'no audio device' warning, got $warnings:"
  printf '%s\n' "$out"
  exit 1
fi
if printf '%s\n' "$out" | grep -q 'ALSA lib'; then
  echo "the sound library's own lines reached stderr:"
  printf '%s\n' "$out"
  exit 1
fi
echo "silent, with one warning"
