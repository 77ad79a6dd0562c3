/*
 * Checks the string class, bitmap record sizes and tick counter of the platform layer against
 * fixed values. String lengths and positions count Shift-JIS bytes, not characters. The tick
 * source outlives a test, so the test that replaces it also takes it out.
 */
#include <gtest/gtest.h>

#include "platform/base/Base.h"
#include "tests/support/TestSupport.h"

namespace {
// 表 is 0x95 0x5C in Shift-JIS: its trail byte is a backslash.
const char* const kHyou = "表";
}  // namespace

TEST(CStringTest, SearchesSkipTrailBytes) {
  const CString s = CString("a") + kHyou + "\\b";
  ASSERT_EQ(s.GetLength(), 5);
  // The bytes are a, 0x95, 0x5C, 0x5C, b; a plain byte search would stop at 2, inside the kanji.
  EXPECT_EQ(s.Find('\\'), 3);
  EXPECT_EQ(s.ReverseFind('\\'), 3);
  EXPECT_EQ(CString(kHyou).Find('\\'), -1);
  EXPECT_EQ(s.Find("\\b"), 3);
}

TEST(CStringTest, CaseFoldingTouchesOnlyAsciiLetters) {
  // ア in half-width is single byte 0xB1; ソ (0x83 0x5C) and Ａ (0x82 0x60)
  // carry trail bytes in the letter range.
  CString s = CString("AbC") + "ソＡ";
  const CString original = s;
  s.MakeLower();
  EXPECT_EQ(s, CString("abc") + "ソＡ");
  EXPECT_EQ(CString("PHOTO.JPG").CompareNoCase("photo.jpg"), 0);
  EXPECT_NE(CString("Ａ").CompareNoCase("ａ"), 0);
  // Unfolded, 'a' (0x61) would sort after 'B' (0x42).
  EXPECT_LT(CString("a").CompareNoCase("B"), 0);
  EXPECT_GT(CString("ab").CompareNoCase("A"), 0);
}

TEST(CStringTest, SubstringsClampLikeThePlatform) {
  const CString s("abcdef");
  EXPECT_EQ(s.Left(2), "ab");
  EXPECT_EQ(s.Left(99), "abcdef");
  EXPECT_EQ(s.Mid(2), "cdef");
  EXPECT_EQ(s.Mid(2, 2), "cd");
  EXPECT_EQ(s.Mid(10), "");
  EXPECT_EQ(s.Right(2), "ef");
  EXPECT_EQ(s.Right(-1), "");
  CString d("abcdef");
  // Delete returns the new length, 6 - 2 = 4.
  EXPECT_EQ(d.Delete(1, 2), 4);
  EXPECT_EQ(d, "adef");
  CString t("  x y \t");
  EXPECT_EQ(t.Trim(), "x y");
}

TEST(CStringTest, FormatAndReplace) {
  CString s;
  s.Format("%d bpp の画像は作成できません。", 2);
  EXPECT_EQ(s.Left(6), "2 bpp ");
  CString r("a.b.c");
  EXPECT_EQ(r.Replace(".", "::"), 2);
  EXPECT_EQ(r, "a::b::c");
}

TEST(LayoutTest, RecordsHaveTheirFileSizes) {
  EXPECT_EQ(sizeof(RGBQUAD), 4u);
  EXPECT_EQ(sizeof(BITMAPINFOHEADER), 40u);
}

namespace {
DWORD g_fakeTick = 0;
DWORD FakeTick() { return g_fakeTick; }
}  // namespace

TEST(TickTest, CounterCanBeReplacedForTests) {
  SetTickSource(FakeTick);
  // FakeTick reads the variable at each call, so a value set after installation still counts.
  g_fakeTick = 0xFFFFFFF0u;
  EXPECT_EQ(GetTickCount(), 0xFFFFFFF0u);
  SetTickSource(nullptr);
}
