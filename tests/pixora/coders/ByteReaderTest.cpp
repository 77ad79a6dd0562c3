/*
 * Checks a bounds-checked byte reader and a chaining byte writer on short literal arrays. Each
 * read moves the reader's position, so the expected values depend on the order of the calls and on
 * the seeks between them.
 */
#include <gtest/gtest.h>

#include "pixora/coders/PxByteReader.h"
#include "pixora/coders/PxByteWriter.h"
#include "tests/support/PictTestSupport.h"

namespace {

const char* const kEnd = "TEST:データが足りません。";

TEST(ByteReader, FieldsInBothByteOrdersAndSigned) {
  const Bytes data = {0x01, 0x02, 0x03, 0x04, 0xFE, 0xFF, 0x80, 0x00, 0x00, 0x00, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
  CPxByteReader in(data, kEnd);
  EXPECT_EQ(in.U8(), 0x01);
  EXPECT_EQ(in.Le16(), 0x0302);
  EXPECT_EQ(in.Position(), 3u);
  in.Seek(0);
  EXPECT_EQ(in.Le32(), 0x04030201u);
  EXPECT_EQ(in.LeS16(), -2);
  in.Seek(4);
  // Offset 4 holds FE FF 80 00, lowest byte first. The read from offset 6 then ends at 10, where
  // the big-endian fields start.
  EXPECT_EQ(in.LeS32(), static_cast<LONG>(0x0080FFFE));
  in.Seek(6);
  EXPECT_EQ(in.LeS32(), 128);
  EXPECT_EQ(in.Be16(), 0x1234);
  EXPECT_EQ(in.Be32(), 0x56789ABCu);
  EXPECT_EQ(in.Remaining(), 0u);
}

TEST(ByteReader, AFieldPastTheEndFailsWithTheTextAndTakesNothing) {
  const Bytes data = {1, 2, 3};
  CPxByteReader in(data, kEnd);
  // Position stays 0 through all five failures, so each call is tried against the same three
  // bytes, one fewer than it needs.
  EXPECT_EQ(ThrownText([&] { in.Le32(); }), kEnd);
  EXPECT_EQ(ThrownText([&] { in.Be32(); }), kEnd);
  EXPECT_EQ(ThrownText([&] { in.Take(4); }), kEnd);
  EXPECT_EQ(ThrownText([&] { in.Skip(4); }), kEnd);
  EXPECT_EQ(ThrownText([&] { in.Seek(4); }), kEnd);
  EXPECT_EQ(in.Position(), 0u);
  in.Skip(1);
  EXPECT_EQ(in.Be16(), 0x0203);
  EXPECT_EQ(ThrownText([&] { in.U8(); }), kEnd);
  in.Seek(3);  // the end itself is a position
  EXPECT_EQ(in.Remaining(), 0u);

  // A null pointer counts as no data, whatever length is passed with it.
  CPxByteReader empty(nullptr, 10, kEnd);
  EXPECT_EQ(empty.Size(), 0u);
  EXPECT_EQ(ThrownText([&] { empty.U8(); }), kEnd);
}

TEST(ByteWriter, LittleEndianFieldsAndFill) {
  CPxByteWriter out;
  // Each call returns the writer, so fields land in call order. Fill writes zeros unless a value
  // is given.
  out.U8(0xAB).Le16(0x1234).Le32(0xDEADBEEF).Fill(2).Fill(1, 7);
  EXPECT_EQ(out.Bytes(), (Bytes{0xAB, 0x34, 0x12, 0xEF, 0xBE, 0xAD, 0xDE, 0, 0, 7}));
}

}  // namespace
