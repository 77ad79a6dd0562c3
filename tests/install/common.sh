# Shared by the install tests (sourced). The build gives GX_BUILD_DIR,
# GX_SOURCE_DIR, GX_WORK, GX_VERSION, GX_DESKTOP_ID, GX_QT and the install
# folders relative to the prefix (GX_LIBDIR, GX_DOCDIR, GX_MANDIR,
# GX_DATADIR, GX_INCLUDE_ROOT).
set -euo pipefail

# The tree is installed for PREFIX into the staging folder STAGE (DESTDIR)
# and run from there: the programs must not depend on where they were
# installed for.
STAGE=$GX_WORK/stage
PREFIX=/opt/glimmerdex-test
ROOT=$STAGE$PREFIX
CLI=$ROOT/bin/glimmerdex-cli
DESKTOP=$ROOT/bin/glimmerdex

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
# check DESCRIPTION COMMAND...: runs the command, a failure is counted.
check() {
  local what=$1
  shift
  "$@" || fail "$what"
}
# expect_equal DESCRIPTION ACTUAL EXPECTED
expect_equal() {
  [ "$2" = "$3" ] || fail "$1: got [$2], expected [$3]"
}
finish() {
  if ((failures > 0)); then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "all checks passed"
}

# A scratch folder of the test, made anew.
scratch() {
  local dir=$GX_WORK/$1
  rm -rf "$dir"
  mkdir -p "$dir"
  echo "$dir"
}

# Runs a command with the environment of a user's shell: nothing that
# points into the build tree, and the English texts of the C locale.
clean_env() {
  env -u LD_LIBRARY_PATH -u QT_PLUGIN_PATH -u LANGUAGE LC_ALL=C.UTF-8 HOME="$GX_WORK/home" \
    XDG_CONFIG_HOME="$GX_WORK/home/.config" "$@"
}
