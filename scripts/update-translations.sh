#!/usr/bin/env bash
# Brings resources/translations/regsniper_en.ts up to date with the texts of the desktop sources
# (new texts come in unfinished; translate them with Qt Linguist or by hand). The GUI tests run
# the same command and fail while a text has no translation.
set -euo pipefail
cd "$(dirname "$0")/.."
tools=$(qtpaths6 --query QT_INSTALL_BINS 2>/dev/null || echo /usr/lib/qt6/bin)
"$tools/lupdate" -no-obsolete -locations none -source-language zh_CN -target-language en \
    -I src src/gui -ts resources/translations/regsniper_en.ts
