#!/usr/bin/env bash
# Installs the Debian packages the build needs (with --fuzz, also those of the fuzz targets). Safe to
# run again: it only runs apt-get when a package is missing, and only refreshes the package lists in
# that case.
set -euo pipefail

packages=(build-essential cmake ninja-build pkg-config rapidjson-dev libssl-dev libtinyxml2-dev
          zlib1g-dev libcurl4-openssl-dev libgtest-dev libgmock-dev libbenchmark-dev)
# --fuzz adds what the "fuzz" preset needs: clang with its libFuzzer and sanitizer runtimes, and the
# symbolizer that names the frames of a finding.
if [ "${1:-}" = "--fuzz" ]; then
    packages+=(clang libclang-rt-dev llvm)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
