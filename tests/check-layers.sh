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
