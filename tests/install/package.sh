# The Debian packages made by CPack: glimmerdex, the library package named
# after the soname and libpixora-dev, their names, versions, files and
# dependencies (computed from the linked libraries, plus those needed at
# run time), and lintian on each where it is installed; then, as root,
# installed with dpkg, run, and removed.
source "$(dirname "$0")/common.sh"
work=$(scratch package)

cpack --config "$GX_BUILD_DIR/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; exit 1; }
major_minor=${GX_VERSION%.*}
library_package=libpixora$major_minor
packages=(glimmerdex "$library_package" libpixora-dev)
declare -A deb
for package in "${packages[@]}"; do
  deb[$package]=$(find "$work" -maxdepth 1 -name "${package}_*.deb")
  [ -f "${deb[$package]}" ] || { cat "$work/cpack.log"; fail "no package $package made"; finish; }
  expect_equal "package name" "$(dpkg-deb -f "${deb[$package]}" Package)" "$package"
  expect_equal "$package version" "$(dpkg-deb -f "${deb[$package]}" Version)" "$GX_VERSION"
  contents=$(dpkg-deb -c "${deb[$package]}" | awk '{print $6}')
  [ -z "$(grep -v '^\./usr/\|^\./$' <<<"$contents")" ] || fail "$package has files outside /usr"
  for file in copyright changelog.gz; do
    grep -qxF "./usr/share/doc/$package/$file" <<<"$contents" || fail "$package lacks its $file"
  done
  declare "contents_${package//[-.]/_}=$contents"
done
depends_of() { dpkg-deb -f "${deb[$1]}" Depends | tr ',' '\n' | sed 's/^ *//'; }
has_files() { # PACKAGE FILE...
  local package=$1 contents_var="contents_${1//[-.]/_}"
  shift
  for file in "$@"; do
    grep -qxF "$file" <<<"${!contents_var}" || fail "$package lacks $file"
  done
}
lacks_files() { # PACKAGE PATTERN: no file of the package matches
  local contents_var="contents_${1//[-.]/_}"
  ! grep -q "$2" <<<"${!contents_var}" || fail "$1 has files matching $2: $(grep "$2" <<<"${!contents_var}" | head -3)"
}

# The programs and what goes with them; the Qt host in the program's own
# folder.
has_files glimmerdex ./usr/bin/glimmerdex-cli "./usr/share/applications/$GX_DESKTOP_ID.desktop" \
  "./usr/$GX_DOCDIR/help/index.html" ./usr/share/man/man1/glimmerdex-cli.1.gz \
  ./usr/share/bash-completion/completions/glimmerdex-cli "./usr/share/metainfo/$GX_DESKTOP_ID.metainfo.xml" \
  ./usr/share/locale/ja/LC_MESSAGES/glimmerdex.mo
[ "$GX_QT" = 1 ] && has_files glimmerdex ./usr/bin/glimmerdex "./usr/$GX_LIBDIR/glimmerdex/libgxqt.so.$major_minor"
lacks_files glimmerdex "^\./usr/$GX_LIBDIR/lib[^/]*$"
lacks_files glimmerdex '^\./usr/include/'
# The libraries under their sonames, in the multiarch folder, and nothing else.
for name in pixora utilora gxplatform gxthreads gxheadless; do
  has_files "$library_package" "./usr/$GX_LIBDIR/lib$name.so.$major_minor" "./usr/$GX_LIBDIR/lib$name.so.$GX_VERSION"
  has_files libpixora-dev "./usr/$GX_LIBDIR/lib$name.so"
done
[[ $GX_LIBDIR == lib/*-linux-gnu* ]] || fail "the libraries' folder $GX_LIBDIR is not the multiarch folder"
lacks_files "$library_package" '\.so$'
lacks_files "$library_package" '^\./usr/\(bin\|include\|share/man\)/'
lacks_files "$library_package" gxqt
has_files libpixora-dev "./usr/$GX_INCLUDE_ROOT/pixora/image/PxImage.h" "./usr/$GX_LIBDIR/cmake/Pixora/PixoraConfig.cmake" \
  "./usr/$GX_LIBDIR/pkgconfig/pixora.pc"
lacks_files libpixora-dev '\.so\.'

# Dependencies: the programs on the libraries of their own version and on
# what they need at run time; the library package on the format
# libraries; the development files on the library package. No package
# depends on itself.
needed=(fonts-ipafont-gothic qt6-translations-l10n xdg-utils libc6 libstdc++6 "$library_package")
[ "$GX_QT" = 1 ] && needed+=(libqt6widgets6)
for package in "${needed[@]}"; do
  grep -q "^$package\( \|$\)" <<<"$(depends_of glimmerdex)" ||
    fail "glimmerdex does not depend on $package: $(depends_of glimmerdex | paste -sd,)"
done
expect_equal "glimmerdex's library dependency" "$(depends_of glimmerdex | grep "^$library_package ")" \
  "$library_package (= $GX_VERSION)"
for package in libc6 libstdc++6 libpng16-16 libjpeg62-turbo libtiff6 zlib1g libwebp7; do
  grep -q "^$package " <<<"$(depends_of "$library_package")" || fail "$library_package does not depend on $package"
done
expect_equal "libpixora-dev's dependencies" "$(depends_of libpixora-dev)" "$library_package (= $GX_VERSION)"
for package in "${packages[@]}"; do
  ! grep -q "^$package " <<<"$(depends_of "$package")" || fail "$package depends on itself"
done

# The library package: shlibs for each library, ldconfig by its trigger
# and never by a call.
dpkg-deb -e "${deb[$library_package]}" "$work/control"
for name in pixora utilora gxplatform gxthreads gxheadless; do
  grep -qx "lib$name $major_minor $library_package (>= $GX_VERSION)" "$work/control/shlibs" ||
    fail "shlibs has no line for lib$name"
done
expect_equal "ldconfig trigger" "$(cat "$work/control/triggers")" "activate-noawait ldconfig"
! grep -v '^ *#' "$work/control/postinst" "$work/control/postrm" | grep -q ldconfig || fail "a maintainer script calls ldconfig"

# The changelog names the version, and the maintainer is the package's.
changelog=$(dpkg-deb --fsys-tarfile "${deb[glimmerdex]}" | tar -xO ./usr/share/doc/glimmerdex/changelog.gz | zcat)
grep -q "^glimmerdex ($GX_VERSION) " <<<"$changelog" || fail "the changelog does not begin with $GX_VERSION"
grep -qF -- " -- $(dpkg-deb -f "${deb[glimmerdex]}" Maintainer)  " <<<"$changelog" ||
  fail "the changelog's entry is not signed by the package's maintainer"

# lintian, where installed: no error in any package.
if command -v lintian >/dev/null; then
  for package in "${packages[@]}"; do
    lintian --no-cfg --display-level '>=warning' "${deb[$package]}" >"$work/lintian-$package.txt" 2>&1 || true
    if grep -q '^E: ' "$work/lintian-$package.txt"; then
      cat "$work/lintian-$package.txt"
      fail "lintian finds errors in $package"
    fi
  done
else
  echo "lintian is not installed: the packages are not checked by it"
fi

if [ "$(id -u)" != 0 ]; then
  finish
  echo "skipped: installing and removing the packages needs root"
  exit 77
fi
# Never replace or remove an installation that is not this test's own.
for package in "${packages[@]}"; do
  if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q ' installed'; then
    finish
    echo "skipped: a $package package is installed already; it is left alone"
    exit 77
  fi
done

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
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q ' installed'; }
remove_all() {
  for package in glimmerdex libpixora-dev "$library_package"; do
    installed "$package" && dpkg --purge "$package" >/dev/null 2>&1
  done
  return 0
}
trap remove_all EXIT

dpkg_retry dpkg -i "${deb[@]}" || { cat "$work/dpkg.log"; fail "dpkg -i"; finish; }
expect_equal "installed glimmerdex-cli" "$(/usr/bin/glimmerdex-cli --version | head -1)" "glimmerdex-cli $GX_VERSION"
# The linker finds the installed libraries by its cache (the trigger ran).
ldconfig -p | grep -q "libpixora.so.$major_minor " || fail "ldconfig's cache lacks libpixora.so.$major_minor"
/usr/bin/glimmerdex-cli samples "$work/pictures" >/dev/null || fail "the installed program's samples"
/usr/bin/glimmerdex-cli catalog --yes --quiet -o "$work/catalog" "$work/pictures/gradient-rgb24-png.png" \
  >/dev/null || fail "the installed program's catalog"
[ -f "$work/catalog/index1.html" ] || fail "the installed program made no catalog"
if [ "$GX_QT" = 1 ]; then
  shown=$(HOME=$work XDG_CONFIG_HOME=$work/.config QT_QPA_PLATFORM=offscreen /usr/bin/glimmerdex \
    --quit-after-start "$work/pictures/gradient-rgb24-png.png" 2>/dev/null) || fail "the installed desktop program"
  expect_equal "installed desktop program's start" "$shown" "Glimmerdex
$work/pictures/gradient-rgb24-png.png
help: /usr/$GX_DOCDIR/help/index.html
icon: 16 22 24 32 48 64 128 256"
fi
check "the installed desktop entry" desktop-file-validate "/usr/share/applications/$GX_DESKTOP_ID.desktop"
man -w glimmerdex-cli-catalog >/dev/null 2>&1 || fail "man does not find glimmerdex-cli-catalog"
# A program built against the installed development package.
cat >"$work/version.cpp" <<'CPP'
#include <pixora/core/PixoraVersion.h>
#include <cstdio>
int main() { std::puts(PixoraGetVersion()); }
CPP
if g++ -std=c++20 -o "$work/version" "$work/version.cpp" $(pkg-config --cflags --libs pixora) 2>"$work/g++.log"; then
  expect_equal "a program built on libpixora-dev" "$("$work/version")" "$GX_VERSION"
else
  cat "$work/g++.log"
  fail "a program does not build against libpixora-dev"
fi

dpkg_retry dpkg --purge glimmerdex libpixora-dev "$library_package" || fail "dpkg --purge"
trap - EXIT
[ ! -e /usr/bin/glimmerdex-cli ] || fail "dpkg --purge left /usr/bin/glimmerdex-cli"
[ ! -e "/usr/$GX_LIBDIR/libpixora.so.$GX_VERSION" ] || fail "dpkg --purge left libpixora"
[ ! -e "/usr/$GX_LIBDIR/glimmerdex" ] || fail "dpkg --purge left the program's library folder"
for package in "${packages[@]}"; do
  installed "$package" && fail "$package still installed after dpkg --purge"
done
finish
