#!/usr/bin/env bash
# Runs every test through ctest inside a private D-Bus session with an unlocked
# gnome-keyring, so that secret-store tests touch neither the user's keyring nor
# a real desktop session.
set -euo pipefail
build_dir=${1:-build}
shift || true  # what follows goes to ctest (e.g. -L core)
export QT_QPA_PLATFORM=offscreen
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_RUNTIME_DIR="$scratch/runtime" XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config"
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY

inner="$scratch/inner.sh"
cat > "$inner" <<'INNER'
set -euo pipefail
echo -n "corvela-test" | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 || true
cd "$1"
shift
ctest --output-on-failure --timeout 300 -j "$(nproc)" "$@"
INNER
dbus-run-session -- bash "$inner" "$build_dir" "$@"
