// Reading with the reduction: ReadFileZoomedOut against today's road
// (ReadFile, the conversion to RGB 24, EffectZoom with area averaging) over
// generated photographs, cut and damaged copies of them, and every file of
// the public suites. Both roads must give the same pixels, the same boxes
// and the same failures.
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "pixora/image/PxImage.h"
#include "pixora/zoom/PxZoomRequest.h"
#include "platform/headless/HeadlessHost.h"
#include "tests/support/PictTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

struct ZoomValues {
  int width, height, numerator, denominator, bySize, keepAspect;

  PxZoomRequest Request() const {
    PxZoomRequest request;
    request.bySize = bySize == 1;
    request.width = width;
    request.height = height;
    request.numerator = numerator;
    request.denominator = denominator;
    request.keepAspect = keepAspect != 0;
    return request;
  }
};

// The catalog's ratio, a ratio whose outputs share rows, a box with the
// proportions kept, and a box wider than most pictures.
const ZoomValues kValues[] = {
    {0, 0, 1, 5, 0, 0},
    {0, 0, 2, 3, 0, 0},
    {160, 120, 1, 1, 1, 1},
    {300, 20, 1, 1, 1, 0},
};

// What one road made of a file: its result, the boxes it showed, a text it
// threw and the pixels.
struct Outcome {
  int result = -1;
  std::vector<CString> boxes;
  CString thrown;
  CSize size;
  Bytes rgb;
};

Outcome Finish(CHeadlessHost& host, CPxImage& image, int result, const CString& thrown) {
  Outcome outcome;
  // A thrown text ends the road before its result is known.
  outcome.result = thrown.IsEmpty() ? result : -1;
  for (const auto& box : host.Boxes()) outcome.boxes.push_back(box.text);
  host.ClearBoxes();
  outcome.thrown = thrown;
  if (result != 0 && thrown.IsEmpty() && !image.IsEmpty()) {
    outcome.size = image.GetSize();
    outcome.rgb = RgbOf(*image.GetPict());
  }
  return outcome;
}

Outcome FullRoad(CHeadlessHost& host, const CString& path, const ZoomValues& v) {
  CPxImage image;
  int result = 0;
  const CString thrown = ThrownText([&] {
    result = image.ReadFile(path);
    if (!result) return;
    image.Effect(CPxImage::EffectToRgb24);
    image.EffectZoom(v.Request());
  });
  return Finish(host, image, result, thrown);
}

Outcome RowRoad(CHeadlessHost& host, const CString& path, const ZoomValues& v) {
  CPxImage image;
  int result = 0;
  const CString thrown = ThrownText([&] {
    // As the thumbnail maker takes it.
    const CPxImage::ReadResult read = image.ReadFileZoomedOut(path, v.Request());
    result = read == CPxImage::ReadFailed ? 0 : 1;
    if (read == CPxImage::ReadWhole) {
      image.Effect(CPxImage::EffectToRgb24);
      image.EffectZoom(v.Request());
    }
  });
  return Finish(host, image, result, thrown);
}

// Compares the roads for every value; returns today's outcome for the
// first.
Outcome ExpectSameRoads(CHeadlessHost& host, const CString& path) {
  Outcome first;
  for (const ZoomValues& v : kValues) {
    SCOPED_TRACE(testing::Message() << ToUtf8ForTest(path) << " with " << v.width << "x" << v.height << " "
                                    << v.numerator << "/" << v.denominator << " bySize " << v.bySize);
    const Outcome full = FullRoad(host, path, v);
    const Outcome rows = RowRoad(host, path, v);
    EXPECT_EQ(rows.result, full.result);
    EXPECT_EQ(rows.boxes, full.boxes);
    EXPECT_EQ(rows.thrown, full.thrown);
    EXPECT_EQ(rows.size, full.size);
    EXPECT_TRUE(rows.rgb == full.rgb) << "the pixels differ";
    if (&v == &kValues[0]) first = full;
  }
  return first;
}

// A photograph-like JPEG file written with libjpeg: smooth gradients with
// noise and hard edges, so that every output pixel has its own value.
struct JpegForm {
  int width, height;
  int components;  // 1 or 3
  int hSampling, vSampling;  // of the first component
  bool progressive;
};

Bytes MakeJpeg(const JpegForm& form) {
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* memory = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &memory, &size);
  info.image_width = static_cast<JDIMENSION>(form.width);
  info.image_height = static_cast<JDIMENSION>(form.height);
  info.input_components = form.components;
  info.in_color_space = form.components == 3 ? JCS_RGB : JCS_GRAYSCALE;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 85, TRUE);
  info.comp_info[0].h_samp_factor = form.hSampling;
  info.comp_info[0].v_samp_factor = form.vSampling;
  if (form.progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row(static_cast<size_t>(form.width) * form.components);
  unsigned state = 12345;
  while (info.next_scanline < info.image_height) {
    const int y = static_cast<int>(info.next_scanline);
    for (int x = 0; x < form.width; ++x) {
      for (int c = 0; c < form.components; ++c) {
        state = state * 1664525u + 1013904223u;
        const int edge = ((x / 37 + y / 23) % 3 == 0) ? 90 : 0;
        const int value = (x * (c + 1) * 255 / form.width + y * 255 / form.height) / 2 + edge +
                          static_cast<int>(state >> 28);
        row[static_cast<size_t>(x) * form.components + c] = static_cast<unsigned char>(std::clamp(value, 0, 255));
      }
    }
    JSAMPROW pointer = row.data();
    jpeg_write_scanlines(&info, &pointer, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  Bytes bytes(memory, memory + size);
  std::free(memory);
  return bytes;
}

TEST(ReadZoomedOut, GeneratedPhotosGiveTodaysThumbnails) {
  const JpegForm forms[] = {
      {1, 1, 3, 2, 2, false},     {17, 9, 3, 2, 2, false},    {640, 481, 3, 2, 2, false},
      {641, 479, 3, 2, 1, true},  {333, 517, 3, 1, 1, false}, {1201, 803, 3, 2, 2, true},
      {250, 171, 1, 1, 1, false}, {251, 170, 1, 1, 1, true},
  };
  ScratchDir dir;
  CHeadlessHost host;
  for (const JpegForm& form : forms) {
    const Bytes file = MakeJpeg(form);
    const std::string name = std::to_string(form.width) + "x" + std::to_string(form.height) + "-" +
                             std::to_string(form.components) + (form.progressive ? "p" : "b");
    ExpectSameRoads(host, WriteFixture(dir, (name + ".jpg").c_str(), file));
    // Cut short: the library warns, fills the rest of the picture and the
    // reading goes on; a damaged scan ends it with an error.
    const Bytes cut(file.begin(), file.begin() + static_cast<long>(file.size() * 3 / 5));
    const Outcome cutOutcome = ExpectSameRoads(host, WriteFixture(dir, (name + "-cut.jpg").c_str(), cut));
    if (form.width > 100) {
      EXPECT_EQ(cutOutcome.result, 1) << name;
      EXPECT_FALSE(cutOutcome.boxes.empty()) << name;
    }
    Bytes damaged = file;
    for (size_t i = damaged.size() / 2; i < damaged.size() && i < damaged.size() / 2 + 64; ++i) damaged[i] = 0xFF;
    ExpectSameRoads(host, WriteFixture(dir, (name + "-damaged.jpg").c_str(), damaged));
  }
}

TEST(ReadZoomedOut, EveryFileOfTheSuitesGivesTodaysThumbnail) {
  GX_REQUIRE_TESTDATA();
  CHeadlessHost host;
  int compared = 0;
  for (const auto& entry : fs::recursive_directory_iterator(TestDataDir())) {
    if (!entry.is_regular_file()) continue;
    const CString path(entry.path().string().c_str());
    const EPictFormat format = CPxImage::FindFormat(path);
    // Headerless files ask for their layout in a dialog.
    if (format == PictFormatUnknown || format == PictFormatRaw) continue;
    ExpectSameRoads(host, path);
    ++compared;
  }
  EXPECT_GT(compared, 300);
}

}  // namespace
