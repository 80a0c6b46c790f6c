#!/bin/sh
# Leave-one-out RMSE of our kriging (and inverse distance) against gstat's, each with its own
# fitted variogram, on the public Meuse and Walker Lake sample sets that gstat ships.
# Needs R with gstat (Debian: r-cran-gstat); not part of the test run.
#   bench/compare/kriging_vs_gstat.sh [path/to/zelmap-meshline]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
tool=${1:-$here/../../build/platform/meshline/tool/zelmap-meshline}
command -v Rscript >/dev/null || { echo "Rscript not found: apt-get install r-cran-gstat" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
Rscript "$here/kriging_gstat.R"
for set in meuse_zinc meuse_logzinc walker_V walker_U; do
    for method in 2 0; do
        printf '%s ours ' "$set"
        "$tool" --cross-validate --method "$method" "$set.json" | head -1
    done
done
