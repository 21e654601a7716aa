#!/usr/bin/env bash
# Fails when a C++ source deviates from .clang-format or a shell script has a shellcheck
# finding; prints what to run to mend it. test.sh runs it first.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
report=$(mktemp)
trap 'rm -f "$report"' EXIT
if ! clang-format --dry-run --Werror "${sources[@]}" 2>"$report"; then
    grep -oE '^[^:]+\.(cpp|h)' "$report" | sort -u | sed 's/^/not formatted: /'
    echo "run: clang-format -i <file> (the project's .clang-format)" >&2
    exit 1
fi

mapfile -t scripts < <(git ls-files '*.sh' .ci/run)
shellcheck -x "${scripts[@]}"
echo "style: ${#sources[@]} C++ sources formatted, ${#scripts[@]} shell scripts clean"
