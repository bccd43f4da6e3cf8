#!/usr/bin/env bash
# Checks the C and C++ sources: their layout against .clang-format (host/ and
# the tests' C and C++ tools), and the core against host/core/.clang-tidy, with
# the compile commands of build/ (scripts/build.sh). Exits non-zero on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ ! -f build/compile_commands.json ]; then
  echo "lint-cpp: build/compile_commands.json is missing; run scripts/build.sh first" >&2
  exit 1
fi

mapfile -t sources < <(git ls-files -- 'host/**.c' 'host/**.cpp' 'host/**.h' \
  'tests/host/**.c' 'tests/host/**.cpp' 'tests/host/**.h' \
  'tests/fuzz/**.c' 'tests/fuzz/**.cpp' 'tests/fuzz/**.h' \
  'tests/e2e/tools/**.c' 'tests/e2e/tools/**.cpp' 'tests/e2e/tools/**.h')
status=0
echo "== clang-format: ${#sources[@]} files"
clang-format --dry-run --Werror "${sources[@]}" || status=1

mapfile -t core < <(git ls-files -- 'host/core/*.cpp')
echo "== clang-tidy: ${#core[@]} files of host/core"
# Its findings go to stdout; stderr carries clang's count of the warnings left out.
clang-tidy -p build --quiet "${core[@]}" 2> >(grep -v ' warnings\? generated\.$' >&2) || status=1

exit $status
