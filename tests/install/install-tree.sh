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
  "$GX_MANDIR/man1/glimmerdex-cli.1.gz"
  "$GX_MANDIR/man1/glimmerdex-cli-catalog.1.gz"
  "$GX_DOCDIR/help/index.html"
)
if [ "$GX_QT" = 1 ]; then
  files+=(bin/glimmerdex "$GX_MANDIR/man1/glimmerdex.1.gz" "$GX_DATADIR/bash-completion/completions/glimmerdex")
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

# Manual pages are compressed, as Debian keeps them; nothing else is left
# beside them.
[ -z "$(find "$ROOT/$GX_MANDIR" -type f -not -name '*.1.gz')" ] || fail "uncompressed manual pages"
[ -z "$(find "$ROOT/share/doc" -name copyright -o -name 'changelog*')" ] || fail "a plain install has the packages' files"

# Each library: the real file, the soname link and the link for linking;
# the Qt host, the desktop program's own, in the program's private
# folder, without a link for linking.
major_minor=${GX_VERSION%.*}
private=$GX_LIBDIR/glimmerdex
check_library() { # FOLDER NAME LINKED
  local lib=$ROOT/$1/lib$2.so
  [ -f "$lib.$GX_VERSION" ] || { fail "$1/lib$2.so.$GX_VERSION missing"; return; }
  expect_equal "lib$2 soname" "$(readelf -d "$lib.$GX_VERSION" | sed -n 's/.*SONAME.*\[\(.*\)\]/\1/p')" \
    "lib$2.so.$major_minor"
  expect_equal "lib$2.so.$major_minor" "$(readlink "$lib.$major_minor")" "lib$2.so.$GX_VERSION"
  if [ "$3" = linked ]; then
    expect_equal "lib$2.so" "$(readlink "$lib")" "lib$2.so.$major_minor"
  else
    [ ! -e "$lib" ] || fail "lib$2.so, a private library, has a link for linking"
  fi
}
for name in pixora utilora gxplatform gxthreads gxheadless; do check_library "$GX_LIBDIR" $name linked; done
if [ "$GX_QT" = 1 ]; then
  check_library "$private" gxqt private
  [ ! -e "$ROOT/$GX_LIBDIR/libgxqt.so.$major_minor" ] || fail "libgxqt is in the linker's folder"
fi

# Run paths lead from each file to the installed libraries, never to the
# build tree.
lib_from_bin=$(realpath -m --relative-to="$ROOT/bin" "$ROOT/$GX_LIBDIR")
while IFS= read -r elf; do
  runpath=$(readelf -d "$elf" | sed -n 's/.*R\(UN\)\{0,1\}PATH.*\[\(.*\)\]/\2/p')
  case $elf in
    "$ROOT"/bin/glimmerdex)
      expect_equal "run path of ${elf#"$ROOT"/}" "$runpath" "\$ORIGIN/$lib_from_bin:\$ORIGIN/$lib_from_bin/glimmerdex" ;;
    "$ROOT"/bin/*) expect_equal "run path of ${elf#"$ROOT"/}" "$runpath" "\$ORIGIN/$lib_from_bin" ;;
    "$ROOT/$private"/*) expect_equal "run path of ${elf#"$ROOT"/}" "$runpath" "\$ORIGIN/.." ;;
    *) expect_equal "run path of ${elf#"$ROOT"/}" "$runpath" "\$ORIGIN" ;;
  esac
done < <(find "$ROOT/bin" "$ROOT/$GX_LIBDIR" "$ROOT/$private" -maxdepth 1 -type f \( -perm -u+x -o -name '*.so.*' \) 2>/dev/null)
if grep -rlF "$GX_BUILD_DIR" "$ROOT/$GX_LIBDIR/cmake" "$ROOT/$GX_LIBDIR/pkgconfig" >/dev/null; then
  fail "package files name the build tree"
fi
expect_equal "pkg-config prefix" "$(sed -n 's/^prefix=//p' "$ROOT/$GX_LIBDIR/pkgconfig/pixora.pc")" "$PREFIX"
finish
