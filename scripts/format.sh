#!/usr/bin/env bash
# Applies .clang-format to every C++ file and black to every Python file, then
# lints the Python with flake8 (.flake8) and checks the layout of src/
# (scripts/check-layout.py: each folder one namespace, includes as
# docs/ARCHITECTURE.md allows); with --check it changes nothing and fails on
# any difference, lint finding or layout breach.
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
python3 scripts/check-layout.py || status=1
exit $status
