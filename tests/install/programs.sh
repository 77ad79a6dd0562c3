# Runs both installed programs from the staging folder: --version and
# --help, a catalog made by the command line, and the desktop program
# under offscreen Qt to its main window (with files and a folder given to
# it) and out.
source "$(dirname "$0")/common.sh"
work=$(scratch programs)

# The libraries come from the installed tree.
for lib in libpixora libutilora libgxplatform libgxthreads libgxheadless; do
  found=$(clean_env ldd "$CLI" | sed -n "s/^\s*$lib\.so[^ ]* => \(\S*\).*/\1/p")
  expect_equal "$lib used by the installed glimmerdex-cli" "$(realpath -m "$found")" \
    "$(realpath -m "$ROOT/$GX_LIBDIR/$(basename "$found")")"
done

version=$(clean_env "$CLI" --version)
expect_equal "glimmerdex-cli --version, first line" "$(head -1 <<<"$version")" "glimmerdex-cli $GX_VERSION"
expect_equal "glimmerdex-cli --version, libraries" "$(sed -n 2p <<<"$version")" \
  "Pixora $GX_VERSION, Utilora $GX_VERSION"
grep -q '^libjpeg-turbo [0-9.]*, libpng [0-9.]*, zlib [0-9.]*, libtiff [0-9.]*$' <<<"$version" ||
  fail "glimmerdex-cli --version names no format libraries: $version"

# The installed catalog of texts is found from the installed program: the
# language asked for by LANGUAGE (honoured in any locale but C itself).
help=$(clean_env "$CLI" catalog --help)
grep -q '^Usage: glimmerdex-cli catalog \[OPTIONS\]' <<<"$help" || fail "glimmerdex-cli catalog --help in English: $help"
help=$(clean_env LANGUAGE=ja "$CLI" catalog --help)
grep -q '^使い方: glimmerdex-cli catalog \[オプション\]' <<<"$help" ||
  fail "glimmerdex-cli catalog --help in Japanese: $help"

# A catalog of a few pictures.
clean_env "$CLI" samples "$work/pictures" >"$work/samples.txt" || fail "samples"
mkdir -p "$work/list/sub"
cp "$work/pictures/gradient-rgb24-png.png" "$work/list/a.png"
cp "$work/pictures/bars-index8-bmp.bmp" "$work/list/sub/b.bmp"
cp "$work/pictures/ramp-gray8-jpg.jpg" "$work/list/sub/c.jpg"
check "catalog" clean_env "$CLI" catalog --yes --quiet --columns 2 --rows 1 -o "$work/catalog" "$work/list" \
  >"$work/catalog.txt"
for page in index1.html index2.html; do
  [ -f "$work/catalog/$page" ] || fail "catalog page $page missing"
done
thumbnails=$(find "$work/catalog" -name '*.jpeg' | wc -l)
expect_equal "thumbnails" "$thumbnails" 3

if [ "$GX_QT" = 1 ]; then
  # --help and --version need no display.
  no_display=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
  version=$(clean_env "${no_display[@]}" "$DESKTOP" --version) || fail "glimmerdex --version without a display"
  expect_equal "glimmerdex --version, first line" "$(head -1 <<<"$version")" "glimmerdex $GX_VERSION"
  grep -q '^Qt 6\.' <<<"$version" || fail "glimmerdex --version names no Qt: $version"
  clean_env "${no_display[@]}" "$DESKTOP" --help | grep -q '^Usage: glimmerdex \[OPTIONS\] \[PATH\.\.\.\]' ||
    fail "glimmerdex --help"
  status=0
  clean_env QT_QPA_PLATFORM=offscreen "$DESKTOP" --no-such-option >/dev/null 2>&1 || status=$?
  expect_equal "glimmerdex with an unknown option" "$status" 2

  # Files and a folder, in the order given (one relative to the working
  # folder), end up on the list as a drop would put them.
  shown=$(cd "$work/list" && clean_env QT_QPA_PLATFORM=offscreen "$DESKTOP" --quit-after-start \
    sub/c.jpg "$work/list/a.png" "$work/list/sub" 2>"$work/desktop.err") || {
    cat "$work/desktop.err"
    fail "the desktop program did not start and end"
  }
  expected="Glimmerdex
$work/list/sub/c.jpg
$work/list/a.png
$(find "$work/list/sub" -type f | sort | head -1)
$(find "$work/list/sub" -type f | sort | tail -1)
help: $ROOT/$GX_DOCDIR/help/index.html
icon: 16 22 24 32 48 64 128 256"
  # The folder's rows come in natural order; the windows' icon is the
  # program's own, in every size rendered from its SVG, whatever icon
  # theme the desktop has.
  expect_equal "desktop program's start" "$shown" "$expected"
fi
finish
