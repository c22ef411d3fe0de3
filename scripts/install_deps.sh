#!/usr/bin/env bash
# Installs every Debian package the build, the tests, the benchmarks and the fuzz harnesses need.
# Idempotent: installs only what is missing; runs apt-get update first when it must install.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  liblz4-dev zlib1g-dev libcurl4-openssl-dev libenet-dev libhiredis-dev redis-server
  nlohmann-json3-dev libglm-dev libfmt-dev libcpp-httplib-dev libssl-dev openssl libicu-dev
  libpng-dev libjpeg62-turbo-dev
  clang-14 libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
