// The pictures drawn for the program: the toolbar's button images, kept as
// character art in GxPictures.cpp, and the program's icon, rendered from
// its SVG (data/icons/glimmerdex.svg) when building.
#pragma once

#include <cstddef>
#include <span>

#include "platform/ui/Dc.h"
#include "platform/ui/WndNode.h"

// The strip of toolbar 128: one 16 x 15 image per button, in the order of
// the toolbar's buttons (separators take none).
BarBitmap GxToolbarBitmap();
// The number of images in the strip.
int GxToolbarImageCount();

// The program's icon as a PNG file of size x size pixels.
struct GxIconImage {
  int size;
  const unsigned char* png;
  std::size_t bytes;
};
// Every size the build rendered, smallest first (16 to 256).
std::span<const GxIconImage> GxProgramIconImages();
// The PNG file of one size; empty when the build rendered none of it.
std::span<const unsigned char> GxProgramIconPng(int size);

constexpr int kGxIconSize = 32;
// Draws the 32 x 32 program icon with its top-left corner at (x, y), each
// pixel over the surface by its alpha (transparent ones leave it as it is).
void DrawGxProgramIcon(CDC& dc, int x, int y);
