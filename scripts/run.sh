#!/usr/bin/env bash
# Starts the game. Without a display it plays headless and leaves a screenshot and a report.
set -euo pipefail
exe=${1:?usage: run.sh path/to/zentrax}
shift || true
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$exe" "$@"
fi
echo "No display found: playing headless."
"$exe" --headless --deterministic --autopilot --seconds 150 --screenshot zentrax-run.png --report zentrax-run.json "$@"
echo "Screenshot: $(pwd)/zentrax-run.png"
echo "Report:     $(pwd)/zentrax-run.json"
