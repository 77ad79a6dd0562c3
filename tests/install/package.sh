# The Debian package made by CPack: its name, version, files and
# dependencies (computed from the linked libraries, plus those needed at
# run time); then, as root, installed with dpkg, run, and removed.
source "$(dirname "$0")/common.sh"
work=$(scratch package)

cpack --config "$GX_BUILD_DIR/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; exit 1; }
deb=$(find "$work" -maxdepth 1 -name 'glimmerdex_*.deb')
[ -f "$deb" ] || { cat "$work/cpack.log"; fail "no package made"; finish; }

expect_equal "package name" "$(dpkg-deb -f "$deb" Package)" glimmerdex
expect_equal "package version" "$(dpkg-deb -f "$deb" Version)" "$GX_VERSION"
depends=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//')
needed=(fonts-ipafont-gothic qt6-translations-l10n xdg-utils libc6 libstdc++6 libpng16-16 libjpeg62-turbo libtiff6 zlib1g)
[ "$GX_QT" = 1 ] && needed+=(libqt6widgets6)
for package in "${needed[@]}"; do
  grep -qx "$package" <<<"$depends" || fail "the package does not depend on $package: $(dpkg-deb -f "$deb" Depends)"
done
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for file in ./usr/bin/glimmerdex-cli "./usr/$GX_LIBDIR/libpixora.so.$GX_VERSION" \
  "./usr/share/applications/$GX_DESKTOP_ID.desktop" "./usr/$GX_DOCDIR/help/index.html" \
  ./usr/share/man/man1/glimmerdex-cli.1 ./usr/share/bash-completion/completions/glimmerdex-cli; do
  grep -qxF "$file" <<<"$contents" || fail "the package lacks $file"
done
[ -z "$(grep -v '^\./usr/\|^\./$' <<<"$contents")" ] || fail "the package has files outside /usr"

if [ "$(id -u)" != 0 ]; then
  finish
  echo "skipped: installing and removing the package needs root"
  exit 77
fi
# Never replace or remove an installation that is not this test's own.
if dpkg-query -W -f='${Status}' glimmerdex 2>/dev/null | grep -q 'installed'; then
  finish
  echo "skipped: a glimmerdex package is installed already; it is left alone"
  exit 77
fi

# One package test at a time on the machine; dpkg's own lock may be held
# by another installer for a while.
exec 9>/tmp/glimmerdex-package-test.lock
flock 9
dpkg_retry() {
  local tries=0
  until "$@" >>"$work/dpkg.log" 2>&1; do
    grep -q 'lock' "$work/dpkg.log" && ((++tries < 60)) || return 1
    sleep 2
  done
}
remove() { dpkg_retry dpkg -r glimmerdex || fail "dpkg -r"; }
trap 'dpkg-query -W -f="\${Status}" glimmerdex 2>/dev/null | grep -q installed && dpkg -r glimmerdex >/dev/null 2>&1' EXIT

dpkg_retry dpkg -i "$deb" || { cat "$work/dpkg.log"; fail "dpkg -i"; finish; }
expect_equal "installed glimmerdex-cli" "$(/usr/bin/glimmerdex-cli --version | head -1)" "glimmerdex-cli $GX_VERSION"
/usr/bin/glimmerdex-cli samples "$work/pictures" >/dev/null || fail "the installed program's samples"
/usr/bin/glimmerdex-cli catalog --yes --quiet -o "$work/catalog" "$work/pictures/gradient-rgb24-png.png" \
  >/dev/null || fail "the installed program's catalog"
[ -f "$work/catalog/index1.html" ] || fail "the installed program made no catalog"
if [ "$GX_QT" = 1 ]; then
  shown=$(HOME=$work XDG_CONFIG_HOME=$work/.config QT_QPA_PLATFORM=offscreen /usr/bin/glimmerdex \
    --quit-after-start "$work/pictures/gradient-rgb24-png.png" 2>/dev/null) || fail "the installed desktop program"
  expect_equal "installed desktop program's start" "$shown" "Glimmerdex
$work/pictures/gradient-rgb24-png.png
help: /usr/$GX_DOCDIR/help/index.html"
fi
check "the installed desktop entry" desktop-file-validate "/usr/share/applications/$GX_DESKTOP_ID.desktop"
man -w glimmerdex-cli-catalog >/dev/null 2>&1 || fail "man does not find glimmerdex-cli-catalog"

remove
trap - EXIT
[ ! -e /usr/bin/glimmerdex-cli ] || fail "dpkg -r left /usr/bin/glimmerdex-cli"
[ ! -e "/usr/$GX_LIBDIR/libpixora.so.$GX_VERSION" ] || fail "dpkg -r left libpixora"
dpkg-query -W -f='${Status}' glimmerdex 2>/dev/null | grep -q ' installed' && fail "still installed after dpkg -r"
finish
