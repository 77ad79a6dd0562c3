// Test patterns and gradients made in code, one per pixel layout, for the
// samples command.
#pragma once

#include <memory>
#include <vector>

#include "pixora/core/PxPict.h"

// Pixel layouts, as bits of a set.
constexpr unsigned kLayoutRgb24 = 1u << 0;
constexpr unsigned kLayoutRgb16 = 1u << 1;
constexpr unsigned kLayoutIndex8 = 1u << 2;
constexpr unsigned kLayoutGray8 = 1u << 3;
constexpr unsigned kLayoutIndex4 = 1u << 4;
constexpr unsigned kLayoutMono1 = 1u << 5;

struct SamplePicture {
  const char* stem;  // file name without the extension
  unsigned layout;
  std::unique_ptr<CPxPict> (*make)();
};

const std::vector<SamplePicture>& SamplePictures();
