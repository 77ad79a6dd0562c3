/*
 * Turns two kinds of picture data into pixels for the user interface. The toolbar strip is put
 * together from the character art below, one colour lookup per character, and the key colour marks
 * what is to be transparent. The program icon takes another path: its PNG bytes are looked up by
 * size in a table defined elsewhere, decoded in memory by libpng and blended pixel by pixel onto a
 * device context. The two paths share no state, and nothing is cached, so each call builds or
 * decodes its picture anew.
 */
#include "glimmerdex/desktop/GxPictures.h"

#include <png.h>

#include <array>
#include <cassert>
#include <cstring>
#include <vector>

namespace {
// One character per pixel; '.' is transparent (the toolbar's key colour).
DWORD ColourOf(char code) {
  // Values are written 0xRRGGBB, red in the high byte, which is the reverse of a COLORREF; the
  // icon code below works with COLORREF and must not share these numbers.
  switch (code) {
    case 'k': return 0x000000;  // outline
    case 'w': return 0xFFFFFF;  // paper
    case 'g': return 0x808080;  // shadow
    case 'r': return 0xD00000;  // removal cross
    case 'G': return 0x009000;  // plus, grass
    case 'y': return 0xF0C840;  // folder
    case 'Y': return 0xB08000;  // folder edge, field
    case 'b': return 0x0040C8;  // dark blue
    case 'B': return 0x60A0FF;  // light blue
    case 'c': return 0x00A0A0;  // cyan
    case 'm': return 0xC040A0;  // magenta
    // Every character without a case ends here, not just '.', so a mistyped code in the art shows
    // as a hole. No case above may return this same value, or its pixels would become transparent
    // too.
    default: return 0xC0C0C0;   // transparent
  }
}

// These fix the shape of the art: each button needs 15 strings of 16 characters. The strip's size
// and the pixel offsets are computed from them.
constexpr int kButtonWidth = 16;
constexpr int kButtonHeight = 15;
using ButtonArt = std::array<const char*, kButtonHeight>;

// In the order of the toolbar's buttons.
const ButtonArt kButtons[] = {
    // add files (32773): a page and a plus
    {{
        "..kkkkkkk.......",
        "..kwwwwwkk......",
        "..kwwwwwkwk.....",
        "..kwwwwwkkkk....",
        "..kwwwwwwwwk....",
        "..kwwwwwwwwk....",
        "..kwwwwwwwwk....",
        "..kwwwwwwkGGGk..",
        "..kwwwwwwkGGGk..",
        "..kwwwwkkkGGGkkk",
        "..kwwwwkGGGGGGGk",
        "..kwwwwkGGGGGGGk",
        "..kkkkkkkkGGGkkk",
        ".........kGGGk..",
        ".........kkkkk..",
    }},
    // add a folder (32779): a folder and a plus
    {{
        "................",
        "................",
        ".kkkkk..........",
        "kyyyyyk.........",
        "kyyyyyykkkkkkk..",
        "kywwwwwwwwwwwyk.",
        "kywyyyyyyyyyyyk.",
        "kyyyyyyyykGGGkk.",
        "kyyyyyyyykGGGk..",
        "kyyyyyykkkGGGkkk",
        "kyyyyyykGGGGGGGk",
        "kYYYYYYkGGGGGGGk",
        ".kkkkkkkkkGGGkkk",
        ".........kGGGk..",
        ".........kkkkk..",
    }},
    // remove the selected rows (32774)
    {{
        "..kkkkkkk.......",
        "..kwwwwwkk......",
        "..kwwwwwkwk.....",
        "..kwwwwwkkkk....",
        "..kwwwwwwwwk....",
        "..kwwwwwwwwk....",
        "..kwwwwwwwwk....",
        "..kwwwwrr...rr..",
        "..kwwwwwrr.rr...",
        "..kwwwwwwrrr....",
        "..kwwwwwwrrr....",
        "..kwwwwwrr.rr...",
        "..kkkkkrr...rr..",
        "................",
        "................",
    }},
    // remove every row (32772)
    {{
        "kkkkkkk.........",
        "kwwwwwkk........",
        "kwkkkkkkk.......",
        "kwkwwwwwkk......",
        "kwkwkkkkkkk.....",
        "kwkwkwwwwwkk....",
        "kwkwkwwwwwwk....",
        "kkkwkwwwwwwk....",
        "..kwkwwwwrr...rr",
        "..kkkwwwwwrr.rr.",
        "....kwwwwwwrrr..",
        "....kwwwwwwrrr..",
        "....kwwwwwrr.rr.",
        "....kkkkkrr...rr",
        "................",
    }},
    // move up (32775)
    {{
        "................",
        ".......kk.......",
        "......kBBk......",
        ".....kBBBBk.....",
        "....kBBBBBBk....",
        "...kBBBBBBBBk...",
        "..kBBBBBBBBBBk..",
        ".kkkkkBBBBkkkkk.",
        ".....kBBBbk.....",
        ".....kBBBbk.....",
        ".....kBBBbk.....",
        ".....kBBBbk.....",
        ".....kBBBbk.....",
        ".....kkkkkk.....",
        "................",
    }},
    // move down (32776)
    {{
        "................",
        ".....kkkkkk.....",
        ".....kBBBbk.....",
        ".....kBBBbk.....",
        ".....kBBBbk.....",
        ".....kBBBbk.....",
        ".....kBBBbk.....",
        ".kkkkkBBBbkkkkk.",
        "..kBBBBBBBBbbk..",
        "...kBBBBBBbbk...",
        "....kBBBBbbk....",
        ".....kBBbbk.....",
        "......kbbk......",
        ".......kk.......",
        "................",
    }},
    // batch conversion (32802): a picture turned into another file
    {{
        "kkkkkk..........",
        "kwwwwkk.........",
        "kwrrwkwk........",
        "kwrrwkkkk.......",
        "kwwwwwwwk.......",
        "kwGGwbbwk.......",
        "kwGGwbbwk..k....",
        "kwwwwwwwk..kk...",
        "kkkkkkkkkkkBkk..",
        "........kBBBBBk.",
        "........kkkkBkk.",
        "....kkkkkkkkk...",
        "....kgggggggk...",
        "....kgggggggk...",
        "....kkkkkkkkk...",
    }},
    // batch reduction (32803): a picture and its small copy
    {{
        "kkkkkkkkkkkkkkk.",
        "kwwwwwwwwwwwwwk.",
        "kwBBBBBBBBBBBwk.",
        "kwBBBBBBBBBBBwk.",
        "kwBBbBBBBBBBBwk.",
        "kwBBBbBBBBBBBwk.",
        "kwBBBBbBBBBBBwk.",
        "kwBBBBBbBbBBBwk.",
        "kwBBBBBBbbBBBwk.",
        "kwBBkkkkbbbBBwk.",
        "kwGGkwwwwkGGGwk.",
        "kwGGkwGGwkGGGwk.",
        "kwGGkwGGwkGGGwk.",
        "kwwwkkkkkkwwwwk.",
        "kkkkkkkkkkkkkkk.",
    }},
    // make a catalog (32804): a page of thumbnails
    {{
        ".kkkkkkkkkkkkk..",
        ".kwwwwwwwwwwwk..",
        ".kwkkkkwkkkkwk..",
        ".kwkBBkwkyykwk..",
        ".kwkGGkwkrrkwk..",
        ".kwkkkkwkkkkwk..",
        ".kwwwwwwwwwwwk..",
        ".kwkkkkwkkkkwk..",
        ".kwkmmkwkcckwk..",
        ".kwkGGkwkBBkwk..",
        ".kwkkkkwkkkkwk..",
        ".kwwwwwwwwwwwk..",
        ".kwwbbwwwwbbwk..",
        ".kwwwwwwwwwwwk..",
        ".kkkkkkkkkkkkk..",
    }},
    // about the program (57664)
    {{
        ".....kkkkk......",
        "...kkbbbbbkk....",
        "..kbbbBBBbbbk...",
        ".kbbBwwwwwBbbk..",
        ".kbbwwbbbwwbbk..",
        "kbbbbbbbbwwbbbk.",
        "kbbbbbbbwwbbbbk.",
        "kbbbbbbwwbbbbbk.",
        "kbbbbbbwwbbbbbk.",
        ".kbbbbbbbbbbbk..",
        ".kbbbbbwwbbbbk..",
        "..kbbbbwwbbbk...",
        "...kkbbbbbkk....",
        ".....kkkkk......",
        "................",
    }},
};

}  // namespace

// Counted from the table, so new art widens the strip by itself. Images are matched to buttons by
// position, so the command list of the toolbar template in MainFrm.cpp has to gain its button at
// the same place.
int GxToolbarImageCount() { return static_cast<int>(sizeof kButtons / sizeof kButtons[0]); }

// Lays the images side by side in one row-major bitmap: ten images give a strip 160 pixels wide
// and 15 high.
BarBitmap GxToolbarBitmap() {
  BarBitmap bitmap;
  bitmap.width = kButtonWidth * GxToolbarImageCount();
  bitmap.height = kButtonHeight;
  bitmap.button = CSize(kButtonWidth, kButtonHeight);
  bitmap.keyColour = ColourOf('.');
  // Gives the vector its full size before the loops write by index, with transparent as the
  // starting value.
  bitmap.pixels.assign(static_cast<size_t>(bitmap.width) * kButtonHeight, bitmap.keyColour);
  for (int image = 0; image < GxToolbarImageCount(); ++image) {
    for (int y = 0; y < kButtonHeight; ++y) {
      const char* row = kButtons[image][static_cast<size_t>(y)];
      // The loop below reads 16 characters without looking for the string's end, so a shorter row
      // would be read past its terminator. The check exists only in builds that keep assertions.
      assert(std::strlen(row) == kButtonWidth && "every row of a button is 16 pixels");
      for (int x = 0; x < kButtonWidth; ++x) {
        // A step down is a whole strip width, a step to the next image 16 pixels. Pixel x = 3, y =
        // 1 of image 2 lands at 1 * 160 + 2 * 16 + 3 = 195.
        bitmap.pixels[static_cast<size_t>(y) * bitmap.width + image * kButtonWidth + x] = ColourOf(row[x]);
      }
    }
  }
  return bitmap;
}

// Only an exact match counts; no neighbouring size is chosen or scaled. The span refers to the
// table's bytes and copies nothing.
std::span<const unsigned char> GxProgramIconPng(int size) {
  for (const GxIconImage& image : GxProgramIconImages()) {
    if (image.size == size) return {image.png, image.bytes};
  }
  return {};
}

// Decodes the PNG on each call and draws nothing at all when that fails, without telling the
// caller.
void DrawGxProgramIcon(CDC& dc, int x, int y) {
  const std::span<const unsigned char> png = GxProgramIconPng(kGxIconSize);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // libpng requires the version to be set before this call. An empty span, from a size that was
  // not rendered, is refused here as well.
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return;
  // Has to be set before the buffer is sized, because PNG_IMAGE_SIZE depends on the format: at
  // four bytes a pixel, 32 x 32 needs 4096 bytes.
  image.format = PNG_FORMAT_RGBA;
  std::vector<unsigned char> rgba(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means tightly packed rows, which the index arithmetic below relies on. No
  // background is given, since the format keeps the alpha channel.
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return;
  }
  // Each pixel over what the surface shows, by its alpha: the edges are
  // smoothed, the corners left as they are.
  const int width = static_cast<int>(image.width);
  // The bounds come from the decoded image, not from kGxIconSize, so the loops stay within the
  // buffer whatever the PNG's dimensions are.
  for (int row = 0; row < static_cast<int>(image.height); ++row) {
    for (int column = 0; column < width; ++column) {
      const unsigned char* pixel = &rgba[(static_cast<size_t>(row) * width + column) * 4];
      const int alpha = pixel[3];
      if (alpha == 0) continue;
      const COLORREF under = dc.GetPixel(x + column, y + row);
      // There is no colour to blend with here, so the pixel is left out.
      if (under == CLR_INVALID) continue;
      // Weighted mean of icon and surface; adding 127 rounds to nearest instead of down. With over
      // 200, below 0 and alpha 200, 40127 / 255 gives 157, where plain division would give 156.
      // Alpha 255 returns over unchanged, and the result never exceeds 255, so the cast to BYTE
      // loses nothing.
      auto mix = [alpha](int over, int below) { return static_cast<BYTE>((over * alpha + below * (255 - alpha) + 127) / 255); };
      dc.SetPixel(x + column, y + row,
                  RGB(mix(pixel[0], GetRValue(under)), mix(pixel[1], GetGValue(under)), mix(pixel[2], GetBValue(under))));
    }
  }
}
