#!/usr/bin/env bash
# Fails when a C or C++ source differs from what .clang-format makes of it,
# and names the files to run `clang-format -i` on.
#   scripts/check-format.sh [CLANG_FORMAT]     (exit 77: no clang-format)
set -euo pipefail
cd "$(dirname "$0")/.."
tool="${1:-clang-format}"
command -v "$tool" >/dev/null 2>&1 || { echo "format: $tool is not installed"; exit 77; }

dirs=(engine game desktop tests tools bench)
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  # Tracked and new files alike, ignored ones (build trees) not.
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- "${dirs[@]}" |
    grep -E '\.(c|cc|cpp|h|hpp)$' | while read -r f; do [ -f "$f" ] && echo "$f"; done)
else
  mapfile -t files < <(find "${dirs[@]}" -type f \( -name '*.c' -o -name '*.cc' -o -name '*.cpp' -o -name '*.h' -o -name '*.hpp' \))
fi

[ ${#files[@]} -gt 0 ] || { echo "format: no sources found"; exit 1; }
# One run over every file; its messages start with the file's name.
if out=$("$tool" --dry-run -Werror "${files[@]}" 2>&1); then
  echo "format: ${#files[@]} files follow .clang-format"
  exit 0
fi
mapfile -t bad < <(printf '%s\n' "$out" | grep -oE '^[^:]+:[0-9]+:[0-9]+: error' | cut -d: -f1 | sort -u)
echo "format: ${#bad[@]} of ${#files[@]} files differ from .clang-format; run:"
echo "  $tool -i ${bad[*]:-}"
[ ${#bad[@]} -gt 0 ] || printf '%s\n' "$out"
exit 1
