// Helpers of the picture tests: fixture files, thrown texts, pictures as
// plain bytes, and a mutation run that feeds damaged copies of a valid file
// to a reader.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pixora/coders/PxPictCoder.h"
#include "pixora/core/PxPict.h"
#include "platform/base/CString.h"
#include "platform/headless/HeadlessHost.h"
#include "tests/support/TestSupport.h"

using Bytes = std::vector<unsigned char>;

Bytes BytesOf(const std::string& text);
CString WriteFixture(const ScratchDir& dir, const char* name, const Bytes& bytes);
Bytes ReadFixture(const CString& path);

// The text action threw as a CString, "<file exception N>" for a file
// exception of cause N, "<memory>" for std::bad_alloc, or "" when it
// finished.
CString ThrownText(const std::function<void()>& action);
bool StartsWith(const CString& text, const char* prefix);

// The picture's pixels as R, G, B bytes, rows top to bottom; palette and
// gray pictures are looked up in their colour table, 16- and 32-bit ones
// scaled through their masks.
Bytes RgbOf(const CPxPict& pict);
// The palette indexes (or gray levels) of a picture of up to 8 bits.
std::vector<int> IndexesOf(const CPxPict& pict);
// The colour table as R, G, B bytes, entries 0 to count - 1.
Bytes PaletteOf(const CPxPict& pict, int count);

// A picture made in the test: width x height at bitCount, with pixel
// values from value(x, y) (palette index, gray level, or 0xRRGGBB).
// 16- and 32-bit pictures get the standard masks.
std::unique_ptr<CPxPict> MakePict(int width, int height, int bitCount, EPictType type,
                                  const std::function<DWORD(int, int)>& value, const RGBQUAD* palette = nullptr);

// Reads truncations of file and copies with single bytes changed through
// makeCoder's coder; any ending but a crash is accepted. The fixture's name
// gives the extension. Only the first `thorough` bytes are changed one by
// one and cut at every length; beyond them every 61st byte.
void ReadDamagedCopies(const std::function<CPxPictCoder*()>& makeCoder, const char* name, const Bytes& file,
                       size_t thorough = 512);

// A JPEG file of the frame and scan headers of an 8 x 8 baseline picture
// with the given number of components, and no data.
Bytes HeaderOnlyJpeg(int components);

// Queues a script for the next dialog: click each id in turn, then OK.
void QueueClicksThenOk(CHeadlessHost& host, std::vector<UINT> ids);
// Queues a script for the next dialog that presses Cancel.
void QueueCancel(CHeadlessHost& host);
