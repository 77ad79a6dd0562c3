// The pictures drawn for the program: the toolbar's button images and the
// program icon of the about box, kept as character art in GxPictures.cpp.
#pragma once

#include "platform/ui/Dc.h"
#include "platform/ui/WndNode.h"

// The strip of toolbar 128: one 16 x 15 image per button, in the order of
// the toolbar's buttons (separators take none).
BarBitmap GxToolbarBitmap();
// The number of images in the strip.
int GxToolbarImageCount();

constexpr int kGxIconSize = 32;
// Draws the 32 x 32 program icon with its top-left corner at (x, y);
// transparent pixels leave the surface as it is.
void DrawGxProgramIcon(CDC& dc, int x, int y);
