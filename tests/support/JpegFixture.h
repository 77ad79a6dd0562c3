// JPEG files made in the tests with libjpeg itself, in the layouts the
// coder must tell apart: baseline or progressive, grey or colour, chroma
// sampled or not; and the header bomb, a file of a few hundred bytes whose
// frame header claims a picture of gigabytes.
#pragma once

#include <functional>
#include <vector>

struct JpegFixture {
  int width = 16;
  int height = 16;
  int components = 3;       // 1 grey, 3 colour
  bool progressive = false;
  bool subsampled = false;  // colour only: chroma at half width and height
  // When nonzero, the frame header is rewritten to claim this size; the
  // scans stay those of the real size, so the data ends early.
  int claimedWidth = 0;
  int claimedHeight = 0;
  int quality = 90;
  // When set, gives each row's samples (width x components bytes) in place
  // of the test pattern.
  std::function<void(int y, unsigned char* row)> rows;
};

std::vector<unsigned char> MakeJpeg(const JpegFixture& fixture);
