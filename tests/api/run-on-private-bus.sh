#!/bin/sh
# Runs a test program on a session bus of its own, in a temporary home, so that no test
# touches the user's bus, keyring or data. "keyring" also starts an unlocked GNOME Keyring
# on that bus; "bare" leaves the bus without a secret service.
# Usage: run-on-private-bus.sh keyring|bare <program> [arguments...]
# Exits with 77 (skipped) when the tools are missing.
set -eu
mode=$1
shift
command -v dbus-run-session >/dev/null 2>&1 || exit 77
if [ "$mode" = keyring ]; then
    command -v gnome-keyring-daemon >/dev/null 2>&1 || exit 77
fi

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/run"
export HOME="$home" XDG_RUNTIME_DIR="$home/run" XDG_DATA_HOME="$home/data" \
    XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" QUILLMOOR_PRIVATE_BUS=1
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS

# The bare bus starts no service on demand: a session's would start the keyring.
config=--dbus-daemon=dbus-daemon
if [ "$mode" = bare ]; then
    cat >"$home/bus.conf" <<'EOF'
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
    config=--config-file="$home/bus.conf"
fi

dbus-run-session "$config" -- sh -c '
    if [ "$0" = keyring ]; then
        printf private | gnome-keyring-daemon --unlock --components=secrets >/dev/null
    fi
    exec "$@"' "$mode" "$@"
