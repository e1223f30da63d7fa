#!/usr/bin/env bash
# Installs the Debian packages listed in scripts/packages.txt that are missing.
# Then fetches the icon set into .cache/ (ignored by git).
# Idempotent and quiet: with everything present it does nothing.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
mapfile -t wanted < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' "$here/packages.txt" | grep -v '^$')

install_packages() {
    local sudo=()
    [[ "$(id -u)" -eq 0 ]] || sudo=(sudo)
    echo "deps: installing $*"
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" apt-get install -y -qq --no-install-recommends "$@" >/dev/null
}

missing=()
for pkg in "${wanted[@]}"; do
    status="$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)"
    [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done
[[ ${#missing[@]} -eq 0 ]] || install_packages "${missing[@]}"

# The interface's symbols: the MIT-licensed Tabler icon set, at a pinned version whose
# tarball must match the registry's published SHA-512. Nothing in the package is run.
icons_version=3.51.0
icons_sha512=d298a7bcf673ed8797f8e49fc6e1006e710f59ba1c5575b9894f21e65878d69606f2c66e41fa561020bdf34971393d1c94621c3469fcc6c06bfb329a446740fe
icons_dir="$here/../.cache/tabler-icons-$icons_version"
if [[ ! -f "$icons_dir/package/LICENSE" ]]; then
    command -v npm >/dev/null 2>&1 || install_packages npm
    work="$(mktemp -d)"
    trap 'rm -rf "$work"' EXIT
    (cd "$work" && npm pack --silent --ignore-scripts "@tabler/icons@$icons_version" >/dev/null)
    tarball="$work/tabler-icons-$icons_version.tgz"
    if [[ "$(sha512sum "$tarball" | cut -d' ' -f1)" != "$icons_sha512" ]]; then
        echo "deps: @tabler/icons $icons_version does not match its checksum" >&2
        exit 1
    fi
    mkdir -p "$work/unpacked"
    tar -xzf "$tarball" -C "$work/unpacked" --no-same-owner --no-same-permissions \
        package/LICENSE package/icons/outline package/icons/filled
    mkdir -p "$(dirname "$icons_dir")"
    rm -rf "$icons_dir"
    mv "$work/unpacked" "$icons_dir"
fi
