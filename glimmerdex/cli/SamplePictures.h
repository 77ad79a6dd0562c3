// Test patterns and gradients made in code, one per pixel layout, for the
// samples command.
#pragma once

#include <memory>
#include <vector>

#include "pixora/coders/PxFormatTable.h"
#include "pixora/core/PxPict.h"

struct SamplePicture {
  const char* stem;  // file name without the extension
  EPictLayout layout;
  std::unique_ptr<CPxPict> (*make)();
};

const std::vector<SamplePicture>& SamplePictures();
