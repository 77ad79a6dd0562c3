// Area averaging while a picture is read: the sink's target against the
// full picture (turned to its stored orientation) converted to RGB 24 and
// reduced by Zoom, for every layout a reader can begin, rows that are never
// written, readers that stop or write out of order, the turns, and the
// values that need Zoom's own path.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "pixora/pixels/PxOrientation.h"
#include "pixora/pixels/PxPictEffectFormat.h"
#include "pixora/zoom/PxPictEffectZoom.h"
#include "pixora/zoom/PxZoomOutRows.h"
#include "tests/pixora/zoom/ZoomTestPictures.h"
#include "tests/support/PictTestSupport.h"

namespace {

const PxZoomRequest kRequests[] = {
    ByRatio(1, 5),            // the catalog's default ratio
    ByRatio(2, 3),            // rows shared by two outputs
    ByRatio(6, 4),            // an enlargement, reduced to 3 / 2
    ByBox(7, 5, false),       // to a box
    ByBox(20, 6, true),       // to a box with the proportions kept
    ByBox(40, 30, false),     // to a box larger than the picture
};

// A layout a reader begins, with the picture a reader of it delivers.
struct Layout {
  const char* name;
  int bitCount;
  EPictType type;
  bool palette;  // a palette of its own, else the layout's default
  bool masks;    // 16 and 32 bits: masks of their own
};

const Layout kLayouts[] = {
    {"1-bit palette", 1, PictTypeIndex, true, false}, {"4-bit palette", 4, PictTypeIndex, true, false},
    {"8-bit palette", 8, PictTypeIndex, true, false}, {"8-bit default palette", 8, PictTypeIndex, false, false},
    {"8-bit gray", 8, PictTypeGray, false, false},     {"16-bit 5-5-5", 16, PictTypeRgb, false, false},
    {"16-bit 5-6-5", 16, PictTypeRgb, false, true},    {"24-bit", 24, PictTypeRgb, false, false},
    {"32-bit", 32, PictTypeRgb, false, false},         {"32-bit 10-10-10", 32, PictTypeRgb, false, true},
};

// A palette whose entry 0 is not black, so that rows a reader never
// writes show through their conversion.
std::vector<RGBQUAD> TestPalette() {
  std::vector<RGBQUAD> colors(256);
  for (int i = 0; i < 256; ++i) {
    colors[i] = RGBQUAD{static_cast<BYTE>(40 + i * 7), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 13), 0};
  }
  return colors;
}

const DWORD k565[3] = {0xF800, 0x07E0, 0x001F};
const DWORD k101010[3] = {0x3FF00000, 0x000FFC00, 0x000003FF};

// A reader of a picture of width x height in the layout: begins the sink,
// then for each row of rows (in that order) asks for it and fills its
// bytes from a seed. Rows not listed are never asked for. The roads below
// end the sink, as the coders do once the reader returns.
void ReadInto(CPxRowSink& sink, const Layout& layout, int width, int height, const std::vector<int>& rows) {
  const std::vector<RGBQUAD> palette = TestPalette();
  const DWORD* masks = layout.masks ? (layout.bitCount == 16 ? k565 : k101010) : nullptr;
  sink.Begin(width, height, layout.bitCount, layout.type, layout.palette ? palette.data() : nullptr, masks);
  const size_t used = (static_cast<size_t>(width) * layout.bitCount + 7) / 8;
  for (const int y : rows) {
    BYTE* row = sink.Row(y);
    for (size_t i = 0; i < used; ++i) row[i] = static_cast<BYTE>((y * 131 + static_cast<int>(i) * 29 + 7) ^ (i >> 2));
  }
}

std::vector<int> AllRows(int height) {
  std::vector<int> rows(static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) rows[static_cast<size_t>(y)] = y;
  return rows;
}

// The turns a reduction makes as the rows come: none, mirrored left-right,
// turned 180 degrees, mirrored top-bottom. 17 rows reduced by 5 or by 3 / 2
// leave a tail of the grid unused at the turned picture's bottom.
const int kRowTurns[] = {1, 2, 3, 4};

// Today's road: the whole picture, turned, converted, then Zoom with
// method 16.
std::unique_ptr<CPxPict> FullRoad(const std::function<void(CPxRowSink&)>& read, const PxZoomRequest& v,
                                  int orientation) {
  CPxPict pict;
  CPxPictRowSink sink(pict);
  read(sink);
  sink.End();
  ApplyOrientation(&pict, orientation);
  CPxPictEffectFormat format;
  format.ToRgb24(&pict);
  CPxPictEffectZoom zoom;
  return std::unique_ptr<CPxPict>(zoom.Zoom(&pict, v));
}

// The sink's road; the picture must have been reduced while read.
std::unique_ptr<CPxPict> RowRoad(const std::function<void(CPxRowSink&)>& read, const PxZoomRequest& v,
                                 int orientation) {
  CPxZoomOutRows sink(v, orientation);
  read(sink);
  sink.End();
  EXPECT_TRUE(sink.IsReduced());
  return sink.TakePict();
}

// Both roads for every request and every turn made as the rows come.
void ExpectSameRoads(const std::function<void(CPxRowSink&)>& read) {
  for (const int orientation : kRowTurns) {
    for (const PxZoomRequest& v : kRequests) {
      SCOPED_TRACE(testing::Message() << "orientation " << orientation << ", values " << v.width << "x" << v.height
                                      << " " << v.numerator << "/" << v.denominator << " by size " << v.bySize
                                      << " keep " << v.keepAspect);
      const std::unique_ptr<CPxPict> expected = FullRoad(read, v, orientation);
      const std::unique_ptr<CPxPict> actual = RowRoad(read, v, orientation);
      ASSERT_TRUE(expected && actual);
      EXPECT_TRUE(SamePixels(PixelsOf(*expected), PixelsOf(*actual)));
    }
  }
}

TEST(ZoomOutRows, EveryLayoutGivesTheFullPicturesReduction) {
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE(layout.name);
    ExpectSameRoads([&](CPxRowSink& sink) { ReadInto(sink, layout, 23, 17, AllRows(17)); });
  }
}

// A reader that stops early or skips rows (a file cut short): those rows
// are the cleared rows of the full picture, converted.
TEST(ZoomOutRows, RowsNeverWrittenAreTheFullPicturesClearedRows) {
  const std::vector<std::vector<int>> cases = {{}, {0, 1, 2}, {3, 4, 9, 15}, {16}};
  for (const Layout& layout : {kLayouts[2], kLayouts[4], kLayouts[7]}) {
    for (const std::vector<int>& rows : cases) {
      SCOPED_TRACE(testing::Message() << layout.name << ", " << rows.size() << " rows written");
      ExpectSameRoads([&](CPxRowSink& sink) { ReadInto(sink, layout, 23, 17, rows); });
    }
    // Cut inside a row: its first bytes are written, the rest are as cleared.
    ExpectSameRoads([&](CPxRowSink& sink) {
      ReadInto(sink, layout, 23, 17, {0, 1, 2});
      std::fill_n(sink.Row(3), 5, static_cast<BYTE>(0x5A));
    });
  }
}

// A reader that writes every pixel itself and stops inside a row: the row
// it stopped in and the rest are cleared on both roads.
TEST(ZoomOutRows, ClearedRowsOfAReaderThatStopped) {
  const auto stopped = [](CPxRowSink& sink) {
    sink.Begin(23, 17, 24, PictTypeRgb, nullptr, nullptr, PixelsToBeWritten);
    for (int y = 0; y <= 6; ++y) std::fill_n(sink.Row(y), 23 * 3, static_cast<BYTE>(200 - y * 9));
    sink.ClearRowsFrom(6);
  };
  ExpectSameRoads(stopped);
}

// Written through InAnyOrder, bottom row first and rows written twice, as
// the readers of interlaced and bottom-up files do.
TEST(ZoomOutRows, RowsInAnyOrderAreReducedAtTheEnd) {
  std::vector<int> rows;
  for (int y = 16; y >= 0; --y) rows.push_back(y);
  for (int y = 0; y < 17; y += 3) rows.push_back(y);
  for (const Layout& layout : {kLayouts[1], kLayouts[8]}) {
    SCOPED_TRACE(layout.name);
    ExpectSameRoads([&](CPxRowSink& sink) { ReadInto(sink.InAnyOrder(), layout, 23, 17, rows); });
  }
}

// The rows are taken in order and not kept, turned or not.
TEST(ZoomOutRows, ARowAskedForOutOfOrderIsRefused) {
  for (const int orientation : kRowTurns) {
    SCOPED_TRACE(orientation);
    CPxZoomOutRows sink(ByRatio(1, 5), orientation);
    EXPECT_TRUE(sink.TakesRowsInOrder());
    sink.Begin(10, 10, 24, PictTypeRgb);
    sink.Row(3);
    EXPECT_EQ(sink.Row(3), sink.Row(3));
    EXPECT_PRED2(StartsWith, ThrownText([&] { sink.Row(2); }), "Coder:");
    EXPECT_PRED2(StartsWith, ThrownText([&] { sink.Row(10); }), "Coder:");
  }
}

// A turn that swaps width and height needs the whole picture: the sink
// holds it as the reader wrote it, in any order, for the caller to turn.
TEST(ZoomOutRows, TurnsThatSwapWidthAndHeightKeepTheWholePictureAsRead) {
  std::vector<int> rows;
  for (int y = 16; y >= 0; --y) rows.push_back(y);
  CPxPict expected;
  CPxPictRowSink expectedSink(expected);
  ReadInto(expectedSink, kLayouts[7], 23, 17, AllRows(17));
  for (const int orientation : {5, 6, 7, 8}) {
    for (const bool anyOrder : {false, true}) {
      SCOPED_TRACE(testing::Message() << orientation << (anyOrder ? " in any order" : ""));
      CPxZoomOutRows sink(ByRatio(1, 5), orientation);
      EXPECT_FALSE(sink.TakesRowsInOrder());
      ReadInto(anyOrder ? sink.InAnyOrder() : sink, kLayouts[7], 23, 17, rows);
      sink.End();
      ASSERT_FALSE(sink.IsReduced());
      const std::unique_ptr<CPxPict> whole = sink.TakePict();
      ASSERT_TRUE(whole);
      EXPECT_EQ(RgbOf(*whole), RgbOf(expected));
    }
  }
}

// Values Zoom refuses or asks about are left to Zoom: the sink holds the
// picture as the reader wrote it (not turned, whatever the orientation),
// and a layout no picture can take is refused as the full picture refuses
// it.
TEST(ZoomOutRows, ValuesForZoomsOwnPathKeepTheWholePicture) {
  const PxZoomRequest kept[] = {
      ByRatio(0, 5),     // zero numerator
      ByRatio(1, 0),     // zero denominator
      ByRatio(-1, 5),    // negative ratio
      ByRatio(1, 50),    // a target of no rows
      ByBox(0, 7, false),  // a box of no width
  };
  for (const PxZoomRequest& v : kept) {
    SCOPED_TRACE(testing::Message() << v.numerator << "/" << v.denominator << " box " << v.width << "x" << v.height);
    CPxZoomOutRows sink(v, &v == &kept[0] ? 1 : 3);
    ReadInto(sink, kLayouts[2], 23, 17, AllRows(17));
    sink.End();
    ASSERT_FALSE(sink.IsReduced());
    CPxPict expected;
    CPxPictRowSink expectedSink(expected);
    ReadInto(expectedSink, kLayouts[2], 23, 17, AllRows(17));
    const std::unique_ptr<CPxPict> whole = sink.TakePict();
    ASSERT_TRUE(whole);
    EXPECT_EQ(IndexesOf(*whole), IndexesOf(expected));
    EXPECT_EQ(PaletteOf(*whole, 256), PaletteOf(expected, 256));
  }
  CPxZoomOutRows sink(ByRatio(1, 5));
  CPxPict pict;
  EXPECT_EQ(ThrownText([&] { sink.Begin(70000, 10, 24, PictTypeRgb); }),
            ThrownText([&] { pict.Create(70000, 10, 24, PictTypeRgb); }));
  EXPECT_EQ(ThrownText([&] { sink.Begin(10, 10, 3, PictTypeRgb); }),
            ThrownText([&] { pict.Create(10, 10, 3, PictTypeRgb); }));
}

// One read feeding several reductions: every further target is what Zoom
// makes of the whole picture for its own request, whatever the main one
// is, in order, in any order and turned; one that would enlarge the
// picture, or whose values Zoom refuses, is not made.
TEST(ZoomOutRows, FurtherTargetsAreEachTheFullPicturesReduction) {
  const PxZoomRequest further[] = {ByRatio(2, 5), ByBox(11, 11, true), ByBox(23, 17, false), ByRatio(1, 17)};
  const PxZoomRequest notMade[] = {ByBox(24, 17, false), ByRatio(3, 2), ByRatio(0, 1)};
  std::vector<int> anyOrder;
  for (int y = 16; y >= 0; --y) anyOrder.push_back(y);
  for (const int orientation : kRowTurns) {
    for (const bool inAnyOrder : {false, true}) {
      SCOPED_TRACE(testing::Message() << "orientation " << orientation << (inAnyOrder ? " in any order" : ""));
      const auto read = [&](CPxRowSink& sink) {
        ReadInto(inAnyOrder ? sink.InAnyOrder() : sink, kLayouts[8], 23, 17, inAnyOrder ? anyOrder : AllRows(17));
      };
      CPxZoomOutRows sink(ByRatio(1, 5), orientation);
      for (const PxZoomRequest& v : further) sink.AddFurther(v);
      for (const PxZoomRequest& v : notMade) sink.AddFurther(v);
      read(sink);
      sink.End();
      ASSERT_TRUE(sink.IsReduced());
      const std::unique_ptr<CPxPict> main = sink.TakePict();
      const std::unique_ptr<CPxPict> expectedMain = FullRoad(read, ByRatio(1, 5), orientation);
      ASSERT_TRUE(main && expectedMain);
      EXPECT_TRUE(SamePixels(PixelsOf(*expectedMain), PixelsOf(*main)));
      int index = 0;
      for (const PxZoomRequest& v : further) {
        SCOPED_TRACE(index);
        const std::unique_ptr<CPxPict> made = sink.TakeFurther(index++);
        const std::unique_ptr<CPxPict> expected = FullRoad(read, v, orientation);
        ASSERT_TRUE(made && expected);
        EXPECT_TRUE(SamePixels(PixelsOf(*expected), PixelsOf(*made)));
      }
      for (size_t i = 0; i < std::size(notMade); ++i) EXPECT_FALSE(sink.TakeFurther(index++));
    }
  }
  // A picture held whole for the caller makes none.
  CPxZoomOutRows whole(ByRatio(1, 5), 6);
  whole.AddFurther(ByRatio(2, 5));
  ReadInto(whole, kLayouts[7], 23, 17, AllRows(17));
  whole.End();
  EXPECT_FALSE(whole.IsReduced());
  EXPECT_FALSE(whole.TakeFurther(0));
}

}  // namespace
