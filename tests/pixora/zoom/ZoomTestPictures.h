// Small RGB 24-bit pictures for the resampling tests and a plain pixel
// view of them, so that a reference written in the test can read and
// write pixels without the picture's row layout.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pixora/core/PxPict.h"

// The channels of a picture without row padding: (y * width + x) * 3 + c,
// c = 0 blue, 1 green, 2 red.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<int> value;

  Pixels() = default;
  Pixels(int w, int h) : width(w), height(h), value(static_cast<size_t>(w) * h * 3, 0) {}
  int& at(int x, int y, int c) { return value[(static_cast<size_t>(y) * width + x) * 3 + c]; }
  int at(int x, int y, int c) const { return value[(static_cast<size_t>(y) * width + x) * 3 + c]; }
};

inline Pixels PixelsOf(const CPxPict& pict) {
  Pixels p(pict.GetSize().cx, pict.GetSize().cy);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      for (int c = 0; c < 3; ++c) p.at(x, y, c) = pict.GetLineArray()[y][3 * x + c];
    }
  }
  return p;
}

// An RGB 24 picture holding the pixels (each channel taken modulo 256).
inline void Fill(CPxPict& pict, const Pixels& p) {
  pict.Create(p.width, p.height, 24, PictTypeRgb, nullptr, nullptr);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      for (int c = 0; c < 3; ++c) pict.GetLineArray()[y][3 * x + c] = static_cast<BYTE>(p.at(x, y, c));
    }
  }
}

// Noise with hard edges: runs of full black and white among random
// values, so that overshooting kernels and uneven windows show.
inline Pixels TestPixels(int w, int h, unsigned seed) {
  Pixels p(w, h);
  std::uint32_t state = seed * 2654435761u + 1;
  for (int& v : p.value) {
    state = state * 1664525u + 1013904223u;
    const unsigned r = state >> 24;
    v = r < 48 ? 0 : r > 207 ? 255 : static_cast<int>(r);
  }
  return p;
}

// A one-channel-value picture: every channel of pixel (x, y) is f(x, y).
template <typename F>
Pixels GrayPixels(int w, int h, F f) {
  Pixels p(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      for (int c = 0; c < 3; ++c) p.at(x, y, c) = f(x, y);
    }
  }
  return p;
}

// Equal size and every channel equal; names the first difference.
inline ::testing::AssertionResult SamePixels(const Pixels& expected, const Pixels& actual) {
  if (expected.width != actual.width || expected.height != actual.height) {
    return ::testing::AssertionFailure() << "size " << actual.width << "x" << actual.height << ", expected "
                                         << expected.width << "x" << expected.height;
  }
  for (int y = 0; y < expected.height; ++y) {
    for (int x = 0; x < expected.width; ++x) {
      for (int c = 0; c < 3; ++c) {
        if (expected.at(x, y, c) != actual.at(x, y, c)) {
          return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") channel " << c << " is "
                                               << actual.at(x, y, c) << ", expected " << expected.at(x, y, c);
        }
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// One channel of a one-row result, as a list.
inline std::vector<int> RowValues(const Pixels& p, int y, int c = 0) {
  std::vector<int> row;
  for (int x = 0; x < p.width; ++x) row.push_back(p.at(x, y, c));
  return row;
}
