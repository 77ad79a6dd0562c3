# Writes a C++ source holding the program's icon as the PNG files rendered
# from its SVG, one array per size, for the window and about-box icon.
# Run at build time: cmake -DOUT=file.cpp -DPNG_DIR=folder -DSIZES=16;32 -DNAME=id -P GxEmbedIcon.cmake
# where PNG_DIR/<size>x<size>/apps/<NAME>.png are the renderings.
set(arrays "")
set(table "")
foreach(size IN LISTS SIZES)
  file(READ "${PNG_DIR}/${size}x${size}/apps/${NAME}.png" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n    "
         bytes "${bytes}")
  string(APPEND arrays "const unsigned char kIcon${size}[] = {\n    ${bytes}\n};\n")
  string(APPEND table "    {${size}, kIcon${size}, sizeof kIcon${size}},\n")
endforeach()
file(WRITE "${OUT}.new" "// Made by cmake/GxEmbedIcon.cmake from data/icons/glimmerdex.svg.
#include \"glimmerdex/desktop/GxPictures.h\"

namespace {
${arrays}
const GxIconImage kImages[] = {
${table}};
}  // namespace

std::span<const GxIconImage> GxProgramIconImages() { return kImages; }
")
# Touched only when changed, so that nothing is compiled again for nothing.
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different "${OUT}.new" "${OUT}")
file(REMOVE "${OUT}.new")
