#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Validates the program's AppStream metainfo file offline, as the test build and the package
# test both do. Teilwerk has no homepage: AppStream 1.0 (Debian 13) warns about that, and that
# warning alone is taken as the information it is; AppStream 0.16 (Debian 12) knows no such
# check, nor the option that lowers it.
# Usage: tests/app/validate-metainfo.sh FILE.metainfo.xml
set -euo pipefail
options=(--no-net)
if [[ "$(appstreamcli --version)" =~ version:\ ([0-9]+) ]] && ((BASH_REMATCH[1] >= 1)); then
  options+=(--override=url-homepage-missing=info)
fi
appstreamcli validate "${options[@]}" "$1"
