# Sourced by the build scripts: the compiler cache shared by every checkout on this machine.
# CCACHE_BASEDIR and CCACHE_NOHASHDIR make a fresh clone in another folder hit the same entries.
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export CCACHE_BASEDIR="$repo"
export CCACHE_NOHASHDIR=1
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-8G}"
export CCACHE_COMPILERCHECK=content
jobs="${JOBS:-$(nproc)}"
# Tests, benchmarks and tools see only the fonts the setup script installs.
export FONTCONFIG_FILE="$repo/scripts/fonts.conf"
