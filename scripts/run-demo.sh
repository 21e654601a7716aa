#!/usr/bin/env bash
# Runs the workstation on the demo plant:
#   scripts/run-demo.sh [--prepare-only] [folder]
# Installs the Debian packages the build needs (when missing), builds the two programs
# with every core, prepares the working folder (default $HOME/zernoskop-demo) from demo/
# and starts build/bin/NorvellDemo in it; the workstation starts the link program ZUKDemo
# beside it. A folder that already holds a Norvell.ini is a plant of its own and is used
# as it is: nothing in it is overwritten. --prepare-only stops before the start.
set -euo pipefail

prepare_only=0
folder=""
for arg in "$@"; do
    case "$arg" in
        --prepare-only) prepare_only=1 ;;
        -h|--help) sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        -*) echo "unknown option: $arg" >&2; exit 2 ;;
        *) [ -z "$folder" ] || { echo "only one folder, please" >&2; exit 2; }; folder=$arg ;;
    esac
done
folder=${folder:-$HOME/zernoskop-demo}

source_dir=$(cd "$(dirname "$0")/.." && pwd)
cd "$source_dir"

# The same packages as scripts/test.sh checks: the configuration looks for the test
# libraries too.
packages=(cmake ninja-build g++ pkg-config ccache qt6-base-dev qt6-multimedia-dev libgl-dev
          libgtest-dev libgmock-dev libbenchmark-dev libjpeg62-turbo-dev libmodbus-dev
          python3-dbfread libsqlite3-dev fonts-dejavu-core fonts-liberation)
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

# Only the two programs are built; the tests are left to scripts/test.sh.
build_dir=${BUILD_DIR:-build}
[ -f "$build_dir/CMakeCache.txt" ] ||
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
targets=()
available=$(cmake --build "$build_dir" --target help)
for t in NorvellDemo ZUKDemo; do
    if grep -qE "^(\.\.\. )?$t([: ]|$)" <<<"$available"; then
        targets+=(--target "$t")
    else
        echo "warning: this source tree has no program $t yet" >&2
    fi
done
[ ${#targets[@]} -eq 0 ] || cmake --build "$build_dir" -j"$(nproc)" "${targets[@]}"
case "$build_dir" in
    /*) program=$build_dir/bin/NorvellDemo ;;
    *) program=$source_dir/$build_dir/bin/NorvellDemo ;;
esac

# The working folder: made from demo/ when new; a folder without a plant gets the demo's
# files beside its own, and a file already there is never replaced.
if [ -f "$folder/Norvell.ini" ]; then
    echo "Using the plant in $folder as it is."
else
    mkdir -p "$folder"
    (cd "$source_dir/demo" && find . -type f -print0) |
        while IFS= read -r -d '' file; do
            target=$folder/${file#./}
            if [ ! -e "$target" ]; then
                mkdir -p "$(dirname "$target")"
                cp "$source_dir/demo/${file#./}" "$target"
            fi
        done
    echo "Demo plant prepared in $folder (administrator password: demo)."
fi

if [ "$prepare_only" -eq 1 ]; then
    exit 0
fi
if [ ! -x "$program" ]; then
    echo "error: $program has not been built" >&2
    exit 1
fi
# The programs work in the current directory: settings, plant tables, logs.
cd "$folder"
exec "$program"
