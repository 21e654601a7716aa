#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
# Sourced by test.sh, run-demo.sh and fuzz.sh.
packages=(cmake ninja-build g++ pkg-config ccache qt6-base-dev qt6-multimedia-dev libgl-dev
          libgtest-dev libgmock-dev libbenchmark-dev libjpeg62-turbo-dev libmodbus-dev
          python3-dbfread poppler-utils libsqlite3-dev fonts-dejavu-core fonts-liberation
          xvfb xdotool openbox x11-utils libxcb1-dev qt6-translations-l10n
          clang-format shellcheck)
# A script that needs more (scripts/fuzz.sh: clang and its sanitizer runtimes) names them
# in extra_packages before sourcing this.
packages+=(${extra_packages[@]+"${extra_packages[@]}"})
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=""
    [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
    $sudo_cmd apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
