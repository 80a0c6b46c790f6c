#!/usr/bin/env bash
# Makes the contour reference fixtures in tests/data/meshline/ with matplotlib's
# tricontour and tricontourf on the same triangles, values and levels.
# Installs Debian's python3-matplotlib when it is missing; the build never needs it.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
PY=/usr/bin/python3  # Debian's interpreter, where Debian's matplotlib lives
if ! "$PY" -c 'import matplotlib' 2>/dev/null; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends python3-matplotlib
fi
"$PY" "$here/meshline_contour_reference.py" "$here/../tests/data/meshline"
