#!/usr/bin/env bash
# Installs the Debian 12 packages the build needs, only those not yet
# installed. Used by main.sh and test.sh.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ clang pkg-config
  zlib1g-dev libpng-dev nettle-dev libjpeg62-turbo-dev libtiff-dev libwebp-dev liblcms2-dev
  libheif-dev libjxl-dev
  # Colour-managed renderings the colour tests compare with (jpgicc).
  liblcms2-utils
  libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev
  libexiv2-dev
  qt6-base-dev qt6-translations-l10n fonts-ipafont-gothic
  xvfb xauth openbox
  libclang-rt-14-dev
  # The fuzz seed makers write GIF files with giflib's encoder.
  libgif-dev
  # Installing: icons rendered from the SVG, manual pages, the package and
  # the checks of the installed files.
  librsvg2-bin help2man dpkg-dev file binutils lintian
  # The message catalogs (msgfmt, xgettext, msgcmp), and localedef with the
  # locale sources for the test of the help under a Japanese locale.
  gettext locales
  desktop-file-utils appstream libxml2-utils man-db
  # What the installed program needs at run time beyond its libraries.
  qt6-translations-l10n xdg-utils
  tidy chromium
  # Runs the sharded catalog test's shards at once.
  parallel
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]} == 0)); then
  exit 0
fi

SUDO=
[ "$(id -u)" = 0 ] || SUDO=sudo
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
