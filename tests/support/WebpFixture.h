// WebP files made in the tests with libwebp's own encoder: lossless files
// whose pixels are known exactly, lossy ones checked against libwebp's own
// decoding of the same bytes, and an animation built chunk by chunk around
// a still frame.
#pragma once

#include <vector>

using WebpBytes = std::vector<unsigned char>;

// A deterministic pattern of width x height pixels, channels (3: blue,
// green, red; 4: with alpha after them) bytes each, rows top to bottom.
WebpBytes WebpPattern(int width, int height, int channels);
// pixels as WebpPattern lays them out, encoded losslessly, the colours of
// fully transparent pixels kept.
WebpBytes EncodeWebpLossless(const WebpBytes& pixels, int width, int height, int channels);
// Three-channel pixels at quality (0 to 100).
WebpBytes EncodeWebpLossy(const WebpBytes& bgr, int width, int height, float quality);
// libwebp's decoding of file as blue, green, red rows top to bottom; empty
// when it refuses the file.
WebpBytes DecodeWebpBgr(const WebpBytes& file, int* width, int* height);
// An animation of two frames, each a lossless copy of the pattern.
WebpBytes MakeAnimatedWebp(int width, int height);
