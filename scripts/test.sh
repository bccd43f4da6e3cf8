#!/usr/bin/env bash
# Sets everything up, checks lint and formatting, builds, and runs every test:
# host unit tests (CTest), interface unit tests and end-to-end tests of the
# real program (Node's test runner; the end-to-end tests start their own
# virtual displays and buses).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cd "$here/.."
"$here/setup.sh"
"$here/build.sh"
# After the build: clang-tidy reads the build's compile commands.
echo "== lint and format"
"$here/lint.sh"
node tests/fixtures/make-fixtures.mjs

echo "== host unit tests"
ctest --test-dir build --output-on-failure
echo "== sanitizers and fuzzing"
"$here/fuzz.sh"
echo "== interface unit tests"
node --test tests/ui/
echo "== end-to-end tests"
dbus-run-session -- node --test --test-concurrency=1 --test-timeout=300000 --test-force-exit tests/e2e/
