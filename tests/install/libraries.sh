# The libraries for other programs: a ten-line program that reads a picture,
# reduces it by area averaging and writes it, built against the installed
# prefix alone, through the CMake package and through pkg-config; and every
# installed header compiles on its own terms.
source "$(dirname "$0")/common.sh"
work=$(scratch libraries)

mkdir -p "$work/project"
cat >"$work/project/reduce.cpp" <<'CPP'
// reduce IN OUT: OUT is IN fitted to 64 x 48 by area averaging (method 16).
#include <pixora/image/PxImage.h>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  CPxImage image;
  if (!image.ReadFile(argv[1])) return 1;
  image.Effect(CPxImage::EffectToRgb24);
  if (!image.EffectZoom(64, 48, 0, 0, 16, 1, 0)) return 1;
  return image.WriteFile(argv[2]) ? 0 : 1;
}
CPP
cat >"$work/project/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(reduce CXX)
find_package(Pixora 0.9 REQUIRED)
add_executable(reduce reduce.cpp)
target_link_libraries(reduce PRIVATE Pixora::pixora)
CMAKE

clean_env "$CLI" samples "$work/pictures" >/dev/null
source_picture=$work/pictures/gradient-rgb24-png.png
expect_equal "source picture" "$(clean_env "$CLI" info "$source_picture" | sed 's/.*: //')" "PNG 256 × 192, 24 bpp"

# Libraries built with the sanitizers need programs built with them.
sanitize=()
[ "${GX_SANITIZE:-0}" = 1 ] && sanitize=(-fsanitize=address,undefined)

# Through the CMake package: only the staging prefix is searched.
clean_env cmake -S "$work/project" -B "$work/cmake-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS="${sanitize[*]}" \
  -DCMAKE_PREFIX_PATH="$ROOT" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
  >"$work/cmake.log" 2>&1 || { cat "$work/cmake.log"; fail "configuring against the package"; }
clean_env cmake --build "$work/cmake-build" >>"$work/cmake.log" 2>&1 ||
  { cat "$work/cmake.log"; fail "building against the package"; }
# Every include folder of the compile is the installed one.
includes=$(grep -o -- '-I *[^ ]*\|-isystem *[^ ]*' "$work/cmake-build/compile_commands.json" | sed 's/^-I *//; s/^-isystem *//' | sort -u)
expect_equal "include folders of the CMake build" "$includes" "$ROOT/$GX_INCLUDE_ROOT"
clean_env "$work/cmake-build/reduce" "$source_picture" "$work/cmake.bmp" || fail "the CMake-built program failed"
expect_equal "CMake-built result" "$(clean_env "$CLI" info "$work/cmake.bmp" | sed 's/.*: //')" "BMP 64 × 48, 24 bpp"

# Through pkg-config: the staging folder stands in for the system root.
pc=(env PKG_CONFIG_PATH="$ROOT/$GX_LIBDIR/pkgconfig" PKG_CONFIG_SYSROOT_DIR="$STAGE" pkg-config)
expect_equal "pkg-config version" "$("${pc[@]}" --modversion pixora)" "$GX_VERSION"
read -r -a flags <<<"$("${pc[@]}" --cflags --libs pixora)"
clean_env g++ "${sanitize[@]}" -o "$work/reduce-pc" "$work/project/reduce.cpp" "${flags[@]}" -Wl,-rpath,"$ROOT/$GX_LIBDIR" ||
  fail "building with pkg-config's flags"
clean_env "$work/reduce-pc" "$source_picture" "$work/pc.png" || fail "the pkg-config-built program failed"
expect_equal "pkg-config-built result" "$(clean_env "$CLI" info "$work/pc.png" | sed 's/.*: //')" "PNG 64 × 48, 24 bpp"

# Every installed header, included alone, compiles with the package's flags.
read -r -a cflags <<<"$("${pc[@]}" --cflags pixora)"
headers=$(cd "$ROOT/$GX_INCLUDE_ROOT" && find . -name '*.h' | sed 's|^\./||' | sort)
[ -n "$headers" ] || fail "no headers installed"
export work
compile_header() {
  local unit=$work/header-${1//\//_}.cpp
  printf '#include <%s>\n' "$1" >"$unit"
  g++ -fsyntax-only "${@:2}" "$unit" 2>"$unit.err" || { cat "$unit.err"; echo "$1 does not compile on its own"; }
}
export -f compile_header
failed=$(clean_env xargs -P 8 -I{} bash -c 'compile_header "$@"' _ {} "${cflags[@]}" <<<"$headers")
expect_equal "headers compiled alone" "$failed" ""
finish
