#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing and running the register need.
# Runs apt-get only when something is missing; uses sudo when not run as root.
set -euo pipefail

# build-essential brings gcc 12 with its sanitizer runtimes (libasan8, libubsan1), which
# scripts/run-sanitizers.sh builds with.
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-tools-dev qt6-l10n-tools qt6-tools-dev-tools libgl-dev
  qt6-translations-l10n
  libpq-dev postgresql postgresql-client
  libxlsxwriter-dev nlohmann-json3-dev libcurl4-openssl-dev libcpp-httplib-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth poppler-utils fonts-dejavu-core
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
