#!/usr/bin/env bash
# Prints how many packages, and how many megabytes of downloads, each list of
# scripts/install-deps.sh costs a fresh Debian 12 machine: the README's
# figures. Nothing is installed. apt resolves each list against a simulated
# fresh system (the archive's required packages and apt, installed without
# recommends, which is what a minimal Debian 12 image holds), and lists the
# files it would download.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/archives/partial"
: >"$work/empty"

apt_in() { # status file, then apt-get's arguments
  local status=$1
  shift
  apt-get -o Dir::State::status="$status" -o Dir::Cache::archives="$work/archives" \
    --no-install-recommends "$@"
}

mapfile -t required < <(apt-cache dumpavail | awk '/^Package:/ {p = $2} /^Priority: required/ {print p}' | sort -u)
apt_in "$work/empty" -s install "${required[@]}" apt | awk '/^Inst/ {v = $3; gsub(/[()]/, "", v); print $2 "=" v}' |
  while read -r spec; do
    apt-cache show --no-all-versions "$spec" | sed '/^$/q' | sed '1a Status: install ok installed'
  done >"$work/fresh"

source <(sed -n '/^RUN_PACKAGES=(/,/^)/p; /^TEST_PACKAGES=(/,/^)/p; /^BENCH_PACKAGES=(/,/^)/p' scripts/install-deps.sh)

# A pinned version the archive no longer has is replaced by the current one,
# as install-deps.sh does.
resolve() {
  local spec
  for spec in "$@"; do
    if [[ $spec == *=* ]] && ! apt-cache madison "${spec%%=*}" | awk -F'|' '{gsub(/ /, "", $2); print $2}' | grep -qxF "${spec#*=}"; then
      echo "${spec%%=*}"
    else
      echo "$spec"
    fi
  done
}

measure() { # label, then packages
  local label=$1
  shift
  mapfile -t specs < <(resolve "$@")
  apt_in "$work/fresh" -qq --print-uris install "${specs[@]}" |
    awk -v label="$label" '{n++; s += $3} END {printf "%-28s %4d packages, %6.1f MB to download\n", label, n, s / 1e6}'
}

echo "fresh system: $(grep -c '^Package:' "$work/fresh") packages"
measure "make run" "${RUN_PACKAGES[@]}"
measure "make test" "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
measure "make bench" "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"
