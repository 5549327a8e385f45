#!/usr/bin/env bash
# Applies .clang-format to every C++ file and black to every Python file, then
# lints the Python with flake8 (.flake8); with --check it changes nothing and
# fails on any difference or lint finding.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t cpp < <(git ls-files -co --exclude-standard -- '*.cpp' '*.h')
mapfile -t python < <(git ls-files -co --exclude-standard -- '*.py')
check=false
[ "${1:-}" = "--check" ] && check=true
status=0
if [ ${#cpp[@]} -gt 0 ]; then
  if $check; then
    clang-format --dry-run -Werror "${cpp[@]}" || status=1
  else
    clang-format -i "${cpp[@]}"
  fi
fi
if [ ${#python[@]} -gt 0 ]; then
  if $check; then
    black --quiet --check --diff "${python[@]}" || status=1
  else
    black --quiet "${python[@]}"
  fi
  flake8 "${python[@]}" || status=1
fi
exit $status
