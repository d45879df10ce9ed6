#!/usr/bin/env bash
# Writes the bash and zsh completions and the help blocks of docs/cli.md again from the
# commands' declarations, after a command or an option changed (a test fails until then).
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build/build.ninja ] || cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target regsniper-cli-reference >/dev/null
tool=build/src/cli/regsniper-cli-reference
"$tool" bash >resources/completion/regsniper-cli
"$tool" zsh >resources/completion/_regsniper-cli
"$tool" markdown <docs/cli.md >docs/cli.md.new
mv docs/cli.md.new docs/cli.md
