#!/usr/bin/env bash
# Runs a Windows program of the build under Wine, quietly, in a Wine prefix
# of the project's own (never the user's ~/.wine).
here="$(cd "$(dirname "$0")/.." && pwd)"
export WINEPREFIX="${BRIMWELL_WINEPREFIX:-$here/build/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
mkdir -p "$WINEPREFIX"
exec wine "$@"
