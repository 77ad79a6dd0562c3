// The effect base's input check and output pictures, and the iterator.
#include <gtest/gtest.h>

#include <memory>

#include "pixora/core/PxPictEffect.h"
#include "tests/support/TestSupport.h"

namespace {

// Opens the protected output maker for the test.
class CProbeEffect : public CPxPictEffect {
 public:
  using CPxPictEffect::NewOutput;
};

TEST(PictEffect, InPictCheckRefusesEmptyPictures) {
  CProbeEffect effect;
  CPxPict empty;
  // The casts give both list elements one type; without them the loop's list could not be deduced
  // from a null pointer constant and a CPxPict pointer.
  for (const CPxPict* pict : {static_cast<const CPxPict*>(nullptr), static_cast<const CPxPict*>(&empty)}) {
    try {
      effect.InPictCheck(pict);
      // Reached only when InPictCheck returns normally: a refusal is a thrown CString, not a
      // return value.
      ADD_FAILURE() << "no refusal";
    } catch (const CString& text) {
      EXPECT_EQ(text, CString("Effect:画像は空です。"));
    }
  }
}

TEST(PictEffect, NewOutputCopiesTheCheckedGeometry) {
  CProbeEffect effect;
  CPxPict gray;
  gray.Create(640, 400, 8, PictTypeGray);
  effect.InPictCheck(&gray);
  // NewOutput takes no arguments: size, depth and type come from the picture last given to
  // InPictCheck, so the check has to run first. The new picture belongs to the caller.
  std::unique_ptr<CPxPict> out(effect.NewOutput());
  EXPECT_EQ(out->GetSize(), CSize(640, 400));
  EXPECT_EQ(out->GetBitCount(), 8);
  EXPECT_EQ(out->GetPictType(), PictTypeGray);
  // Entry 200 tells the grey ramp from the default 8-bit colour cube, whose entry 200 has no red
  // at all.
  EXPECT_EQ(out->GetRgbquad()[200].rgbRed, 200);
  EXPECT_EQ(out->GetRgbquad()[200].rgbBlue, 200);

  CPxPict rgb;
  rgb.Create(3, 2, 24, PictTypeRgb);
  effect.InPictCheck(&rgb);
  std::unique_ptr<CPxPict> out24(effect.NewOutput());
  EXPECT_EQ(out24->GetSize(), CSize(3, 2));
  EXPECT_EQ(out24->GetBitCount(), 24);
}

TEST(PictIterator, AttachTakesThePicturesGeometry) {
  CPxPict pict;
  pict.Create(33, 5, 1, PictTypeIndex);
  CPxPictIteratorEx it(&pict);
  EXPECT_EQ(it.m_pict, &pict);
  EXPECT_EQ(it.m_width, 33);
  EXPECT_EQ(it.m_height, 5);
  // 33 pixels of 1 bit need two 32-bit words, so 8 bytes.
  EXPECT_EQ(it.m_lineSize, 8u);
  EXPECT_EQ(it.m_type, PictTypeIndex);
  EXPECT_EQ(it.m_bits, pict.GetBits());
  EXPECT_EQ(it.m_lines, pict.GetLineArray());
  EXPECT_EQ(it.m_rgbquad, pict.GetRgbquad());
  EXPECT_EQ(it.m_cursor, pict.GetBits());
  EXPECT_EQ(it.m_cursor2, pict.GetBits());
  EXPECT_EQ(it.m_counter, 0);

  // A null picture keeps the stored one; an empty one changes nothing else.
  it.m_counter = 7;
  it.Attach(nullptr);
  EXPECT_EQ(it.m_counter, 0);
  CPxPict empty;
  // Set to 7 again so that the next call shows whether it resets the counter or leaves it.
  it.m_counter = 7;
  it.Attach(&empty);
  EXPECT_EQ(it.m_pict, &empty);
  EXPECT_EQ(it.m_width, 33);
  EXPECT_EQ(it.m_counter, 7);
}

}  // namespace
