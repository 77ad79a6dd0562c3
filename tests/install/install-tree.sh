# Installs the build into a staging folder (DESTDIR) for a prefix and checks
# where every file went: the GNU folders under the prefix, the libraries
# with their sonames, run paths relative to the installed files.
source "$(dirname "$0")/common.sh"

rm -rf "$STAGE"
mkdir -p "$GX_WORK/home"
DESTDIR=$STAGE cmake --install "$GX_BUILD_DIR" --prefix "$PREFIX" >"$GX_WORK/install.log" ||
  { cat "$GX_WORK/install.log"; exit 1; }

# Nothing outside the prefix.
outside=$(find "$STAGE" -mindepth 1 \( -type f -o -type l \) -not -path "$ROOT/*")
expect_equal "files outside the prefix" "$outside" ""

files=(
  bin/glimmerdex-cli
  "$GX_INCLUDE_ROOT/pixora/image/PxImage.h"
  "$GX_INCLUDE_ROOT/pixora/zoom/PxPictEffectZoom.h"
  "$GX_INCLUDE_ROOT/utilora/PxFileNameSplit.h"
  "$GX_INCLUDE_ROOT/platform/base/CString.h"
  "$GX_INCLUDE_ROOT/platform/headless/HeadlessHost.h"
  "$GX_LIBDIR/cmake/Pixora/PixoraConfig.cmake"
  "$GX_LIBDIR/cmake/Pixora/PixoraConfigVersion.cmake"
  "$GX_LIBDIR/cmake/Pixora/PixoraTargets.cmake"
  "$GX_LIBDIR/pkgconfig/pixora.pc"
  "$GX_LIBDIR/pkgconfig/utilora.pc"
  "$GX_DATADIR/applications/$GX_DESKTOP_ID.desktop"
  "$GX_DATADIR/metainfo/$GX_DESKTOP_ID.metainfo.xml"
  "$GX_DATADIR/icons/hicolor/scalable/apps/$GX_DESKTOP_ID.svg"
  "$GX_DATADIR/bash-completion/completions/glimmerdex-cli"
  "$GX_DATADIR/locale/ja/LC_MESSAGES/glimmerdex.mo"
  "$GX_MANDIR/man1/glimmerdex-cli.1"
  "$GX_MANDIR/man1/glimmerdex-cli-catalog.1"
  "$GX_DOCDIR/help/index.html"
)
if [ "$GX_QT" = 1 ]; then
  files+=(bin/glimmerdex "$GX_MANDIR/man1/glimmerdex.1" "$GX_DATADIR/bash-completion/completions/glimmerdex")
fi
for size in 16 22 24 32 48 64 128 256; do
  files+=("$GX_DATADIR/icons/hicolor/${size}x$size/apps/$GX_DESKTOP_ID.png")
done
for file in "${files[@]}"; do
  [ -f "$ROOT/$file" ] || fail "not installed: $file"
done

# The Qt host's headers stay out: no program but ours can use it.
[ ! -e "$ROOT/$GX_INCLUDE_ROOT/platform/qt" ] || fail "the Qt host's headers are installed"
[ -z "$(find "$ROOT/$GX_INCLUDE_ROOT" -type f -not -name '*.h')" ] || fail "non-header files among the headers"

# Each library: the real file, the soname link and the link for linking.
major_minor=${GX_VERSION%.*}
libraries=(pixora utilora gxplatform gxheadless)
[ "$GX_QT" = 1 ] && libraries+=(gxqt)
for name in "${libraries[@]}"; do
  lib=$ROOT/$GX_LIBDIR/lib$name.so
  [ -f "$lib.$GX_VERSION" ] || { fail "lib$name.so.$GX_VERSION missing"; continue; }
  expect_equal "lib$name soname" "$(readelf -d "$lib.$GX_VERSION" | sed -n 's/.*SONAME.*\[\(.*\)\]/\1/p')" \
    "lib$name.so.$major_minor"
  expect_equal "lib$name.so.$major_minor" "$(readlink "$lib.$major_minor")" "lib$name.so.$GX_VERSION"
  expect_equal "lib$name.so" "$(readlink "$lib")" "lib$name.so.$major_minor"
done

# Run paths lead from each file to the installed libraries, never to the
# build tree.
lib_from_bin=$(realpath -m --relative-to="$ROOT/bin" "$ROOT/$GX_LIBDIR")
while IFS= read -r elf; do
  runpath=$(readelf -d "$elf" | sed -n 's/.*R\(UN\)\{0,1\}PATH.*\[\(.*\)\]/\2/p')
  case $elf in
    "$ROOT"/bin/*) expect_equal "run path of ${elf#"$ROOT"/}" "$runpath" "\$ORIGIN/$lib_from_bin" ;;
    *) expect_equal "run path of ${elf#"$ROOT"/}" "$runpath" "\$ORIGIN" ;;
  esac
done < <(find "$ROOT/bin" "$ROOT/$GX_LIBDIR" -maxdepth 1 -type f \( -perm -u+x -o -name '*.so.*' \))
if grep -rlF "$GX_BUILD_DIR" "$ROOT/$GX_LIBDIR/cmake" "$ROOT/$GX_LIBDIR/pkgconfig" >/dev/null; then
  fail "package files name the build tree"
fi
expect_equal "pkg-config prefix" "$(sed -n 's/^prefix=//p' "$ROOT/$GX_LIBDIR/pkgconfig/pixora.pc")" "$PREFIX"
finish
