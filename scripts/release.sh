#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds what users get, optimised and in fresh build directories, and puts it into dist/:
#   teilwerk_<version>_amd64.deb   the Debian package, checked by lintian and the package test
#   teilwerk-<version>-win32.exe   the Windows program, stripped, with its executable checked
#   teilwerk-<version>-web.zip     the page's static files, to put on any web server
#   teilwerk.html                  the whole page in one file, to open from a phone's or a computer's
#                                  disk without a server (it names its version)
#   SHA256SUMS                     the SHA-256 sums of all four (cd dist && sha256sum -c SHA256SUMS)
# Installs missing Debian packages first (run as root). Builds no tests and no benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh all

if [[ -n "$(git status --porcelain 2>/dev/null)" ]]; then
  echo "release: the work tree has uncommitted changes; the artifacts contain them" >&2
fi
rm -rf build/dist-deb build/dist-win32 build/dist-web dist
mkdir dist

bash scripts/build-package.sh build/dist-deb
deb=$(echo build/dist-deb/deb/teilwerk_*_amd64.deb)
version=$(dpkg-deb --field "$deb" Version)
cp "$deb" dist/

cmake --preset win32 -B build/dist-win32 -DBUILD_TESTING=OFF >/dev/null
cmake --build build/dist-win32 -j2 --target teilwerk
exe=teilwerk-$version-win32.exe
i686-w64-mingw32-strip -o "dist/$exe" build/dist-win32/win32/teilwerk.exe
bash tests/win32/check-executable.sh "dist/$exe"
exe_version=$(exiftool -s3 -ProductVersion "dist/$exe")
[[ "$exe_version" == "$version" ]] ||
  { echo "release: $exe says version $exe_version, the package $version" >&2; exit 1; }

cmake --preset wasm -B build/dist-web -DBUILD_TESTING=OFF >/dev/null
NODE_PATH=/usr/share/nodejs cmake --build build/dist-web -j2 --target teilwerk_site teilwerk_single
web=teilwerk-$version-web.zip
# The files at the top of the archive, in
# a fixed order and without the extra fields that would carry the builder's user and times.
(cd build/dist-web/web/site && find . -type f | LC_ALL=C sort | zip -q -X -@ "../../../../dist/$web")
cp build/dist-web/web/teilwerk.html dist/
grep -q "Teilwerk $version vom" dist/teilwerk.html ||
  { echo "release: teilwerk.html does not name version $version" >&2; exit 1; }

cd dist
sha256sum "teilwerk_${version}_amd64.deb" "$exe" "$web" teilwerk.html >SHA256SUMS
echo "release $version in dist/:"
cat SHA256SUMS
