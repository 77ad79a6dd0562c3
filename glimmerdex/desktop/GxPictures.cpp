/*
 * Turns pictures written as rows of characters into pixels, with one palette function giving the
 * colour of each letter. The toolbar strip is composed in memory: the button drawings are laid
 * side by side in one bitmap, and the unpainted pixels keep a key colour. The icon takes the other
 * path and goes pixel by pixel straight to a device context, so it needs no bitmap or key colour.
 * The art is constant and nothing is cached here; ToolbarResource in MainFrm.cpp keeps the strip
 * after its first use.
 */
#include "glimmerdex/desktop/GxPictures.h"

#include <array>
#include <cassert>
#include <cstring>

namespace {
// One character per pixel; '.' is transparent (the toolbar's key colour).
DWORD ColourOf(char code) {
  // The values are 0xRRGGBB, the reverse of the byte order that the RGB macro makes, so code that
  // hands them to a device context must convert them. Case matters: 'g' is grey and 'G' is green.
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
    // A mistyped letter lands here as well as '.', so it raises no error. In the toolbar strip it
    // becomes a transparent pixel, but in the icon, which skips only '.', it is painted light
    // grey. No letter above may be given this value, or its pixels would vanish from the buttons.
    default: return 0xC0C0C0;   // transparent
  }
}

// The width is not part of the art's type, so a row of the wrong length still compiles and only
// the assertion in GxToolbarBitmap catches it. The height is the array's extent: a sixteenth row
// is a compile error, while a missing one leaves a null pointer that the drawing loop would read.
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

// The grey pixels form a shadow two pixels to the right of the page and two below it: the page
// starts at column 3, row 1 and the shadow's outline at column 5, row 3. The array's extent fixes
// the number of rows, and a row left out would be a null pointer.
const char* const kProgramIcon[kGxIconSize] = {
    "................................",
    "...kkkkkkkkkkkkkkkkkkkkkkkkk....",
    "...kwwwwwwwwwwwwwwwwwwwwwwwk....",
    "...kwwbbbbbbbbbbbbbbbbbbbwwkgg..",
    "...kwwbbbbbbbbbbbbbbbbbbbwwkgg..",
    "...kwwwwwwwwwwwwwwwwwwwwwwwkgg..",
    "...kwwwwwwwwwwwwwwwwwwwwwwwkgg..",
    "...kwwkkkkkkkkkwkkkkkkkkkwwkgg..",
    "...kwwkBBBBBBBkwkGGGGGGGkwwkgg..",
    "...kwwkBBBBBBBkwkGGGGGGGkwwkgg..",
    "...kwwkGGGGGGGkwkYYYYYYYkwwkgg..",
    "...kwwkGGGGGGGkwkYYYYYYYkwwkgg..",
    "...kwwkkkkkkkkkwkkkkkkkkkwwkgg..",
    "...kwwwwwwwwwwwwwwwwwwwwwwwkgg..",
    "...kwwkkkkkkkkkwkkkkkkkkkwwkgg..",
    "...kwwkyyyyyyykwkrrrrrrrkwwkgg..",
    "...kwwkyyyyyyykwkrrrrrrrkwwkgg..",
    "...kwwkGGGGGGGkwkGGGGGGGkwwkgg..",
    "...kwwkGGGGGGGkwkGGGGGGGkwwkgg..",
    "...kwwkkkkkkkkkwkkkkkkkkkwwkgg..",
    "...kwwwwwwwwwwwwwwwwwwwwwwwkgg..",
    "...kwwkkkkkkkkkwkkkkkkkkkwwkgg..",
    "...kwwkmmmmmmmkwkccccccckwwkgg..",
    "...kwwkmmmmmmmkwkccccccckwwkgg..",
    "...kwwkGGGGGGGkwkGGGGGGGkwwkgg..",
    "...kwwkGGGGGGGkwkGGGGGGGkwwkgg..",
    "...kwwkkkkkkkkkwkkkkkkkkkwwkgg..",
    "...kwwwwwwwwwwwwwwwwwwwwwwwkgg..",
    "...kkkkkkkkkkkkkkkkkkkkkkkkkgg..",
    ".....ggggggggggggggggggggggggg..",
    ".....ggggggggggggggggggggggggg..",
    "................................",
};
}  // namespace

// Counted from the art itself, so a new drawing widens the strip without another change. The
// command list in MainFrm.cpp must then gain its button at the same place, since images and
// buttons are matched by order alone.
int GxToolbarImageCount() { return static_cast<int>(sizeof kButtons / sizeof kButtons[0]); }

// Builds a new strip at each call. The ten drawings give 160 x 15 pixels, stored row by row from
// the top with no padding between rows.
BarBitmap GxToolbarBitmap() {
  BarBitmap bitmap;
  bitmap.width = kButtonWidth * GxToolbarImageCount();
  bitmap.height = kButtonHeight;
  bitmap.button = CSize(kButtonWidth, kButtonHeight);
  bitmap.keyColour = ColourOf('.');
  // The vector must have its full size before the loops, which write by index and never append.
  bitmap.pixels.assign(static_cast<size_t>(bitmap.width) * kButtonHeight, bitmap.keyColour);
  for (int image = 0; image < GxToolbarImageCount(); ++image) {
    for (int y = 0; y < kButtonHeight; ++y) {
      const char* row = kButtons[image][static_cast<size_t>(y)];
      // The inner loop reads 16 characters without looking for the end of the string, so a shorter
      // row would be read past its terminator. The check disappears when NDEBUG is defined.
      assert(std::strlen(row) == kButtonWidth && "every row of a button is 16 pixels");
      for (int x = 0; x < kButtonWidth; ++x) {
        // One row of the strip runs through all the images, so y steps by the whole strip's width
        // and the image number by 16. For the third drawing (image 2) at y = 7, x = 7 the index is
        // 7 * 160 + 2 * 16 + 7 = 1159, and the letter there is 'r', stored as 0xD00000.
        bitmap.pixels[static_cast<size_t>(y) * bitmap.width + image * kButtonWidth + x] = ColourOf(row[x]);
      }
    }
  }
  return bitmap;
}

// Paints directly on dc, so whatever background the caller wants behind the icon must be drawn
// first.
void DrawGxProgramIcon(CDC& dc, int x, int y) {
  for (int row = 0; row < kGxIconSize; ++row) {
    const char* line = kProgramIcon[row];
    assert(std::strlen(line) == kGxIconSize && "every row of the icon is 32 pixels");
    for (int column = 0; column < kGxIconSize; ++column) {
      // Without this skip the transparent pixels would be painted in the light grey that ColourOf
      // returns for '.', since no key colour is applied here.
      if (line[column] == '.') continue;
      const DWORD rgb = ColourOf(line[column]);
      // The shifts take the palette value apart, and each BYTE cast drops the bits above its own
      // component. For 'B', 0x60A0FF gives 0x60, 0xA0 and 0xFF, which RGB packs with red in the
      // lowest byte. Passing rgb unconverted would swap red and blue.
      dc.SetPixel(x + column, y + row, RGB(static_cast<BYTE>(rgb >> 16), static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb)));
    }
  }
}
