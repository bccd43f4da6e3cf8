#!/usr/bin/env bash
# Checks the JavaScript with ESLint (eslint.config.js) and the formatting of
# the interface, tests and benchmarks with Prettier (.prettierrc.json), then
# the C++ with scripts/lint-cpp.sh where there is one. Runs every check and
# exits non-zero when any of them finds something. Formatting is fixed with
# `npx prettier --write .`.
set -uo pipefail
cd "$(dirname "$0")/.."

failed=()
npx --no-install eslint --max-warnings 0 . || failed+=(eslint)
npx --no-install prettier --check . || failed+=(prettier)
if [ -f scripts/lint-cpp.sh ]; then
  bash scripts/lint-cpp.sh || failed+=(lint-cpp.sh)
fi

if [ ${#failed[@]} -gt 0 ]; then
  echo "lint: findings from ${failed[*]}" >&2
  exit 1
fi
