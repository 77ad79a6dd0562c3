# The installed desktop entry, AppStream data, icons, manual pages and help
# manual: validated by the desktop's own tools, and checked against the
# programs.
source "$(dirname "$0")/common.sh"
share=$ROOT/$GX_DATADIR
entry=$share/applications/$GX_DESKTOP_ID.desktop
metainfo=$share/metainfo/$GX_DESKTOP_ID.metainfo.xml

check "desktop-file-validate" desktop-file-validate "$entry"
check "appstreamcli validate" appstreamcli validate --no-net --pedantic "$metainfo"

field() { sed -n "s/^$1=//p" "$entry"; }
expect_equal "Exec" "$(field Exec)" "glimmerdex %F"
expect_equal "Icon" "$(field Icon)" "$GX_DESKTOP_ID"
for key in 'Name' 'Name\[ja\]' 'Comment' 'Comment\[ja\]' 'GenericName\[ja\]'; do
  [ -n "$(field "$key")" ] || fail "desktop entry without $key"
done
# Every type the entry claims is one the desktop knows; the entry takes
# folders and the type of every format of the library's table, and the
# type the table gives a format is the one the desktop knows its
# extensions by (where it knows them).
IFS=';' read -r -a types <<<"$(field MimeType)"
for type in "${types[@]}"; do
  [ -f "/usr/share/mime/$type.xml" ] || grep -qx "$type .*" /usr/share/mime/aliases ||
    fail "unknown type $type"
done
[[ ";$(field MimeType)" == *";inode/directory;"* ]] || fail "the entry does not take folders"
formats=$("$GX_BUILD_DIR/tools/gx_format_list") || fail "no format table"
provides=$(sed -n 's/^ *<mediatype>\(.*\)<\/mediatype>$/\1/p' "$metainfo")
while IFS=$'\t' read -r name extensions type _; do
  [ "$type" != - ] || continue
  [[ ";$(field MimeType)" == *";$type;"* ]] || fail "the entry does not take $type ($name)"
  grep -qxF "$type" <<<"$provides" || fail "the AppStream data does not provide $type ($name)"
  for extension in ${extensions//,/ }; do
    known=$(sed -n "s/^[0-9]*:\([^:]*\):\*\.$extension\$/\1/p" /usr/share/mime/globs2 | head -1)
    [ -z "$known" ] || expect_equal "type of .$extension" "$known" "$type"
  done
done <<<"$formats"
expect_equal "types the AppStream data provides" "$provides" "$(tr ';' '\n' <<<"$(field MimeType)" | sed '/^$/d')"

grep -q "<release version=\"$GX_VERSION\"" "$metainfo" || fail "metainfo names another release"
grep -q "<launchable type=\"desktop-id\">$GX_DESKTOP_ID.desktop</launchable>" "$metainfo" ||
  fail "metainfo does not launch the entry"

# Icons: each PNG has the size of its folder.
for size in 16 22 24 32 48 64 128 256; do
  png=$share/icons/hicolor/${size}x$size/apps/$GX_DESKTOP_ID.png
  file -b "$png" | grep -q "^PNG image data, $size x $size," || fail "icon $png: $(file -b "$png")"
done
xmllint --noout "$share/icons/hicolor/scalable/apps/$GX_DESKTOP_ID.svg" || fail "the SVG icon is not well-formed"

# Manual pages: a page for the command line, one for each of its
# subcommands and one for the desktop program, each with the version, its
# name line and the options its program lists.
man=$ROOT/$GX_MANDIR/man1
subcommands=$(clean_env "$CLI" --help | sed -n '/^Subcommands:/,$s/^  \([a-z][a-z-]*\)  .*/\1/p')
[ -n "$subcommands" ] || fail "no subcommands in glimmerdex-cli --help"
pages=(glimmerdex-cli)
for sub in $subcommands; do pages+=("glimmerdex-cli-$sub"); done
[ "$GX_QT" = 1 ] && pages+=(glimmerdex)
for page in "${pages[@]}"; do
  file=$man/$page.1.gz
  [ -f "$file" ] || { fail "no manual page $page"; continue; }
  zgrep -q "^\.TH \"\{0,1\}${page^^}\"\{0,1\} .*$GX_VERSION" "$file" || fail "$page.1 has no title line with $GX_VERSION"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" 2>&1 >/dev/null)
  expect_equal "$page.1 formats without warnings" "$warnings" ""
  text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$file" 2>/dev/null)
  grep -q "^NAME" <<<"$text" && grep -q "^SYNOPSIS" <<<"$text" || fail "$page.1 lacks NAME or SYNOPSIS"
  case $page in
    glimmerdex) help=$(clean_env "$DESKTOP" --help) ;;
    glimmerdex-cli) help=$(clean_env "$CLI" --help) ;;
    *) help=$(clean_env "$CLI" "${page#glimmerdex-cli-}" --help) ;;
  esac
  for option in $(grep -o -- '^  -[-a-z0-9,]*' <<<"$help" | tr ',' ' '); do
    grep -qF -- "$option" <<<"$text" || fail "$page.1 does not show $option"
  done
done
# Defaults that depend on the user are said in words: no page shows the
# home folder of whoever built it.
if [ -n "${HOME:-}" ] && [ "$HOME" != / ] && zcat "$man"/*.1.gz | grep -qF -- "$HOME/"; then
  fail "a manual page shows the builder's home folder $HOME"
fi
grep -q "glimmerdex-cli-catalog(1)" <<<"$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$man/glimmerdex-cli.1.gz" 2>/dev/null)" ||
  fail "glimmerdex-cli.1 does not refer to the subcommands' pages"

# The help manual: well-formed HTML in Japanese, whose links inside lead to
# its own sections.
help=$ROOT/$GX_DOCDIR/help/index.html
status=0
tidy -q -e "$help" >"$GX_WORK/tidy.txt" 2>&1 || status=$?
((status < 2)) || { cat "$GX_WORK/tidy.txt"; fail "tidy finds errors in the help manual"; }
grep -q '<html lang="ja"' "$help" || fail "the help manual is not marked Japanese"
# Its table of formats has a row for each format of the library's table.
while IFS=$'\t' read -r name _; do
  grep -q "^<tr><td>$name</td>" "$help" || fail "the help manual's table lacks $name"
done <<<"$formats"
! grep -q '@GX_[A-Z_]*@' "$help" || fail "the help manual has an unfilled field"
for anchor in $(grep -o 'href="#[^"]*"' "$help" | sed 's/href="#\(.*\)"/\1/' | sort -u); do
  grep -q "id=\"$anchor\"" "$help" || fail "the help manual links to #$anchor, which it does not have"
done
finish
