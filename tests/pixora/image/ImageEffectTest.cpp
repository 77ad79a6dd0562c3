// The image's numbered effects and its resampling entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "pixora/image/PxImage.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/MessageBox.h"
#include "utilora/PxFileDlg.h"
#include "tests/support/TestSupport.h"

namespace {

// Hands out a raw pointer that nothing here deletes: the tests that use it pass it straight to
// SetPict, which takes the picture over. The drawing test also counts on the pixels being zero
// after Create.
CPxPict* NewPict(int width, int height, int bitCount, EPictType type) {
  auto* pict = new CPxPict;
  pict->Create(width, height, bitCount, type);
  return pict;
}

// Google Test builds a new fixture for each test, so neither pictures nor recorded boxes carry
// over. The host is declared before the image, so it is constructed first and destroyed last, and
// the image never outlives it.
class ImageEffect : public testing::Test {
 protected:
  CHeadlessHost m_host;
  CPxImage m_image;

  // Checks the one recorded box and then clears the list, so that a test can call this again and
  // still count from one. A failed count returns from this helper only; the calling test goes on,
  // with the boxes left in place.
  void ExpectOneErrorBox(const CString& text) {
    ASSERT_EQ(m_host.Boxes().size(), 1u);
    EXPECT_EQ(m_host.Boxes()[0].text, text);
    EXPECT_EQ(m_host.Boxes()[0].caption, CString("Pixora Error"));
    EXPECT_EQ(m_host.Boxes()[0].flags, MB_OK | MB_ICONWARNING);
    m_host.ClearBoxes();
  }
};

TEST_F(ImageEffect, AnEmptyImageIsRefusedForEveryType) {
  // The numbers are spread over the range of types, since the refusal must come whatever the type
  // would have done.
  for (int type : {1, 3, 5, 10, 28, 31, 50}) {
    EXPECT_EQ(m_image.Effect(static_cast<CPxImage::EffectType>(type)), nullptr);
    ExpectOneErrorBox("画像派からですのでエフェクトをかけられません。");
  }
  m_image.SetPict(new CPxPict);  // a picture without pixels is empty too
  EXPECT_EQ(m_image.Effect(CPxImage::EffectToRgb24), nullptr);
  ExpectOneErrorBox("画像派からですのでエフェクトをかけられません。");
}

TEST_F(ImageEffect, ConversionsChangeThePictureInPlace) {
  m_image.SetPict(NewPict(4, 3, 8, PictTypeGray));
  // This pointer is used across the following conversions from 8 to 24, 32 and 16 bits, which
  // holds only because each one rewrites the same object.
  CPxPict* pict = m_image.GetPict();
  EXPECT_EQ(m_image.Effect(CPxImage::EffectToRgb24), nullptr);
  EXPECT_EQ(m_image.GetPict(), pict);
  EXPECT_EQ(pict->GetBitCount(), 24);
  EXPECT_EQ(m_image.Effect(CPxImage::EffectToRgb32), nullptr);
  EXPECT_EQ(pict->GetBitCount(), 32);
  // The answer has to be queued before the call, because a question is answered while Effect is
  // still running.
  m_host.QueueAnswer(IDYES);
  EXPECT_EQ(m_image.Effect(CPxImage::EffectToRgb16), nullptr);
  EXPECT_EQ(pict->GetBitCount(), 16);
  // Drops what the 16-bit step recorded, so that the empty list checked at the end speaks for the
  // conversion to gray.
  m_host.ClearBoxes();
  m_image.SetPict(NewPict(4, 3, 24, PictTypeRgb));
  EXPECT_EQ(m_image.Effect(CPxImage::EffectToGray8), nullptr);
  EXPECT_EQ(m_image.GetPict()->GetPictType(), PictTypeGray);
  EXPECT_TRUE(m_host.Boxes().empty());
}

TEST_F(ImageEffect, ResamplingTypesReturnAnIndependentPicture) {
  m_image.SetPict(NewPict(10, 7, 24, PictTypeRgb));
  for (auto type : {CPxImage::EffectTransformNearestNeighbor, CPxImage::EffectTransformBiLinear,
                    CPxImage::EffectTransformCubicConvolution}) {
    // The caller owns the picture a resampling type returns, so the unique_ptr must take it.
    // Effect has no size argument here and gives three times each side: 10 x 7 becomes 30 x 21.
    std::unique_ptr<CPxPict> made(m_image.Effect(type));
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made.get(), m_image.GetPict());
    EXPECT_EQ(made->GetSize(), CSize(30, 21));
  }
  EXPECT_EQ(m_image.GetSize(), CSize(10, 7));
}

TEST_F(ImageEffect, TypesOutsideTheTableChangeNothing) {
  m_image.SetPict(NewPict(4, 3, 24, PictTypeRgb));
  CPxPict* pict = m_image.GetPict();
  BYTE* bits = pict->GetBits();
  // The numbers just outside 1 to 50, and a negative one. Besides the null result, the picture
  // object and its pixel buffer must keep their addresses, and no box may appear.
  for (int type : {0, 51, -1}) {
    EXPECT_EQ(m_image.Effect(static_cast<CPxImage::EffectType>(type)), nullptr) << type;
    EXPECT_EQ(m_image.GetPict(), pict);
    EXPECT_EQ(pict->GetBits(), bits);
  }
  EXPECT_TRUE(m_host.Boxes().empty());
}

// Each row reaches its operation: the filters of grey pictures give a new
// picture and leave the image's own alone; negation works in place; the
// drawing rows ask first, and a cancelled question changes nothing.
TEST_F(ImageEffect, EveryRowReachesItsOperation) {
  m_image.SetPict(NewPict(9, 7, 8, PictTypeGray));
  CPxPict* pict = m_image.GetPict();
  for (int y = 0; y < 7; ++y) {
    // The largest value is 20 * 8 + 7 * 6 = 202, so no pixel wraps round in its byte.
    for (int x = 0; x < 9; ++x) pict->GetLineArray()[y][x] = static_cast<BYTE>(20 * x + 7 * y);
  }
  // Copies whole lines by GetLineSize, including any padding, as the reference for both loops
  // below.
  const std::vector<BYTE> before(pict->GetBits(), pict->GetBits() + pict->GetLineSize() * 7);
  for (int type = 10; type <= 27; ++type) {
    SCOPED_TRACE(type);
    std::unique_ptr<CPxPict> made(m_image.Effect(static_cast<CPxImage::EffectType>(type)));
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made.get(), pict);
    EXPECT_EQ(made->GetPictType(), PictTypeGray);
    // The zone plate has a size of its own, independent of the 9 x 7 source. From EffectPosterize
    // on the source size must be kept; for the other types below it the size is left unchecked.
    if (type == CPxImage::EffectZonePlate) {
      EXPECT_EQ(made->GetSize(), CSize(640, 400));
    } else if (type >= CPxImage::EffectPosterize) {
      EXPECT_EQ(made->GetSize(), CSize(9, 7));
    }
    EXPECT_TRUE(std::equal(before.begin(), before.end(), m_image.GetPict()->GetBits()));
  }
  EXPECT_TRUE(m_host.Boxes().empty());

  // A question to convert the picture first is answered No.
  m_host.SetPolicy(CHeadlessHost::Policy::No);
  for (int type = 32; type <= 50; ++type) {
    SCOPED_TRACE(type);
    EXPECT_EQ(m_image.Effect(static_cast<CPxImage::EffectType>(type)), nullptr);
    EXPECT_EQ(m_image.GetPict(), pict);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), pict->GetBits()));
  }
  m_host.ClearBoxes();

  // Negation comes last because it overwrites the pixels that the loops above compare with the
  // saved copy. The pixel at column 3, row 2 was 60 + 14 = 74 and becomes 181.
  EXPECT_EQ(m_image.Effect(CPxImage::EffectNegate), nullptr);
  EXPECT_EQ(pict->GetLineArray()[2][3], 255 - (20 * 3 + 7 * 2));
}

// The drawing rows take their second picture from the file the user picks
// in the library's open dialog; a cancel or a file that cannot be read (the
// reader's own box) ends the row without a change.
TEST_F(ImageEffect, DrawingRowsReadTheSecondPictureFromTheOpenDialog) {
  ScratchDir dir;
  CPxImage source;
  source.SetPict(NewPict(2, 2, 24, PictTypeRgb));
  // Six bytes are the two pixels of a row at three bytes each. Being lighter than the zeros of the
  // target, the value 90 must win when the pictures are combined.
  for (int y = 0; y < 2; ++y) std::fill_n(source.GetPict()->GetLineArray()[y], 6, BYTE{90});
  const CString path = dir.File("second.bmp");
  ASSERT_EQ(source.WriteFile(path), 1);

  m_image.SetPict(NewPict(3, 3, 24, PictTypeRgb));
  CPxPict* pict = m_image.GetPict();
  m_host.QueueFiles({path});
  EXPECT_EQ(m_image.Effect(CPxImage::EffectLightenImage), nullptr);
  ASSERT_EQ(m_host.FileRequests().size(), 1u);
  // The dialog offers the library's default filter, then the formats it
  // leaves out (WebP), then all files.
  const std::vector<FileFilter> standard = ParseFileFilter(CPxFileDlg::DefaultFilter());
  const std::vector<FileFilter>& offered = m_host.FileRequests()[0].filters;
  ASSERT_GT(offered.size(), standard.size());
  // The first entry is not compared. With five standard entries, for example, 1 to 3 must match,
  // WebP stands at 4 in place of the last one, and the last one moves to the end.
  for (size_t i = 1; i + 1 < standard.size(); ++i) EXPECT_EQ(offered[i].description, standard[i].description);
  EXPECT_EQ(offered[standard.size() - 1].description, "WebP (*.webp)");
  EXPECT_EQ(offered.back().description, standard.back().description);
  EXPECT_EQ(m_image.GetPict(), pict);
  EXPECT_EQ(pict->GetLineArray()[1][3], 90);  // column 1 of the row from the file
  EXPECT_EQ(pict->GetLineArray()[2][6], 0);   // outside the pasted two by two

  // An empty list of files plays the cancelled dialog, which must leave no box.
  m_host.QueueFiles({});
  EXPECT_EQ(m_image.Effect(CPxImage::EffectCopyImage), nullptr);
  EXPECT_EQ(pict->GetSize(), CSize(3, 3));
  EXPECT_TRUE(m_host.Boxes().empty());

  m_host.QueueFiles({dir.File("missing.bmp")});
  EXPECT_EQ(m_image.Effect(CPxImage::EffectCopyImage), nullptr);
  EXPECT_EQ(pict->GetSize(), CSize(3, 3));
  ASSERT_EQ(m_host.Boxes().size(), 1u);
  EXPECT_EQ(m_host.Boxes()[0].caption, CString("Pixora Error"));
}

TEST_F(ImageEffect, AFailureIsShownWithTheFileNameOfTheCoder) {
  // Resampling takes 24-bit RGB only, so an 8-bit gray picture makes it fail. With no file behind
  // the image, the box shows the bare message.
  m_image.SetPict(NewPict(4, 3, 8, PictTypeGray));
  EXPECT_EQ(m_image.Effect(CPxImage::EffectTransformBiLinear), nullptr);
  ExpectOneErrorBox("Effect:RGB 24bpp画像にしか対応していません。");

  ScratchDir dir;
  const CString path = dir.File("gray.bmp");
  ASSERT_EQ(m_image.WriteFile(path), 1);
  // Once the picture has been read from a file, the same failure is shown with the path on a line
  // before the message.
  ASSERT_EQ(m_image.ReadFile(path), 1);
  m_host.ClearBoxes();
  EXPECT_EQ(m_image.Effect(CPxImage::EffectTransformBiLinear), nullptr);
  ExpectOneErrorBox(path + "\n" + "Effect:RGB 24bpp画像にしか対応していません。");
}

TEST_F(ImageEffect, EffectZoomReplacesThePicture) {
  m_image.SetPict(NewPict(640, 480, 24, PictTypeRgb));
  // Fits the picture into 160 x 160 and keeps its proportions: 640 becomes 160, so 480 becomes
  // 120.
  EXPECT_EQ(m_image.EffectZoom(160, 160, 1, 5, 16, 1, 1), 1);
  EXPECT_EQ(m_image.GetSize(), CSize(160, 120));
  // With width and height zero the ratio 1 to 5 decides. It applies to the result of the call
  // before, so 160 x 120 becomes 32 x 24.
  EXPECT_EQ(m_image.EffectZoom(0, 0, 1, 5, 16, 0, 0), 1);
  EXPECT_EQ(m_image.GetSize(), CSize(32, 24));
  // An unknown method installs the empty picture it gets.
  EXPECT_EQ(m_image.EffectZoom(0, 0, 1, 1, 17, 0, 0), 1);
  EXPECT_TRUE(m_image.GetPict()->IsEmpty());
}

TEST_F(ImageEffect, EffectZoomLetsFailuresPassAndKeepsThePicture) {
  m_image.SetPict(NewPict(8, 8, 8, PictTypeGray));
  CPxPict* pict = m_image.GetPict();
  try {
    // Unlike Effect, which turns the same failure into a box and a null result, EffectZoom lets
    // the thrown CString reach its caller, who has to catch it. The old picture must still be
    // installed afterwards.
    m_image.EffectZoom(0, 0, 1, 2, 16, 0, 0);
    FAIL() << "nothing thrown";
  } catch (const CString& text) {
    EXPECT_EQ(text, CString("Effect:RGB 24bpp画像にしか対応していません。"));
  }
  EXPECT_EQ(m_image.GetPict(), pict);
  EXPECT_TRUE(m_host.Boxes().empty());
}

}  // namespace
