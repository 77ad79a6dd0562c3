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
#include "pixora/zoom/PxZoomRequest.h"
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

// Area averaging by the ratio numerator / denominator, and to a box of
// width x height (its proportions fitted to the picture's when asked).
PxZoomRequest ByRatio(int numerator, int denominator);
PxZoomRequest ByBox(int width, int height, bool keepAspect);

// What a coder must make of damaged copies of a file.
struct DamagedReadRule {
  // Every refusal, of a read or an information read, starts with one of
  // these (the format's tag); a file exception or a failed allocation is
  // no refusal of the format and fails the check too.
  std::vector<const char*> tags;
  enum CutCopies {
    // A copy cut short is refused, unless the cut took only bytes the
    // reader does not need (after the last row's data): it then reads as
    // the whole file.
    Refused,
    // A copy cut short is read as far as it goes: a read that succeeds
    // gives the whole file's size and depth, its rows up to the one the cut
    // falls in are the whole file's and the rows below are cleared.
    ReadAsFarAsItGoes,
  } cutCopies = Refused;
};

// Reads truncations of file and copies with single bytes changed through
// makeCoder's coder and holds every ending to the rule (a crash fails the
// test anyway). The fixture's name gives the extension. Only the first
// `thorough` bytes are changed one by one and cut at every length; beyond
// them every 61st byte.
void ReadDamagedCopies(const std::function<CPxPictCoder*()>& makeCoder, const char* name, const Bytes& file,
                       const DamagedReadRule& rule, size_t thorough = 512);

// A JPEG file of the frame and scan headers of an 8 x 8 baseline picture
// with the given number of components, and no data.
Bytes HeaderOnlyJpeg(int components);

// Queues a script for the next dialog: click each id in turn, then OK.
void QueueClicksThenOk(CHeadlessHost& host, std::vector<UINT> ids);
// Queues a script for the next dialog that presses Cancel.
void QueueCancel(CHeadlessHost& host);
