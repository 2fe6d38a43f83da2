#!/usr/bin/env bash
# The engine layer stays headless: no SDL or GL header may appear in it, and
# it may not reach up into the game, content, render, platform or app layers.
set -u
root="$(cd "$(dirname "$0")/.." && pwd)"
bad=$(grep -rnE '#include\s*[<"](SDL|GL|GLES|EGL|KHR)[/_.]|#include\s*"(game|content|render|platform|app)/' "$root/src/engine" || true)
if [ -n "$bad" ]; then
  echo "engine layer includes what it must not:"
  echo "$bad"
  exit 1
fi
echo "engine layer clean"

# Inside the game the folders lean one way where the rules allow it: the UI
# shell (input, haptics, UI manager, HUD) knows nothing of the lobby, the race
# or the hero, and the scene's sound sits on top, heard only by the content.
bad=$(grep -rnE '#include\s*"game/(lobby|race|hero|sound)/' "$root/src/game/ui" || true)
bad+=$(grep -rnE '#include\s*"game/sound/' "$root/src/game" | grep -v "^$root/src/game/sound/" || true)
if [ -n "$bad" ]; then
  echo "a game folder includes one it must not:"
  echo "$bad"
  exit 1
fi
echo "game folders lean one way"
