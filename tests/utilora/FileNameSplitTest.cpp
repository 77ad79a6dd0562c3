/*
 * Checks how a path is cut into drive, directory, file name, extension and title. A table of paths
 * goes through ExpectSplit twice, for an object built from the path and for one reused through
 * SetPath; the other tests cover double-byte names given as raw bytes and the independence of
 * copies.
 */
#include "utilora/PxFileNameSplit.h"

#include "tests/support/TestSupport.h"

namespace {
struct SplitCase {
  const char* path;
  const char* drive;
  const char* dir;
  const char* fileName;
  const char* ext;
  const char* title;
};

void ExpectSplit(const CPxFileNameSplit& split, const SplitCase& c) {
  EXPECT_EQ(split.GetDrive(), CString(c.drive));
  EXPECT_EQ(split.GetDir(), CString(c.dir));
  EXPECT_EQ(split.GetFileName(), CString(c.fileName));
  EXPECT_EQ(split.GetExt(), CString(c.ext));
  EXPECT_EQ(split.GetTitle(), CString(c.title));
}
}  // namespace

TEST(FileNameSplit, PartsOfAPath) {
  // The drive is just the first character, so "photo" gives "p". The directory keeps its last
  // slash, and only a dot after that slash splits title from extension: "C:/a.b/readme" has no
  // extension, while ".profile" is all extension with an empty title.
  const SplitCase cases[] = {
      {"C:/Images/cat.large.JPG", "C", "C:/Images/", "cat.large.JPG", "JPG", "cat.large"},
      {"photo", "p", "", "photo", "", "photo"},
      {"C:/Images/", "C", "C:/Images/", "", "", ""},
      {"C:/a.b/readme", "C", "C:/a.b/", "readme", "", "readme"},
      {"C:/x/.profile", "C", "C:/x/", ".profile", "profile", ""},
      {"C:/x/name.", "C", "C:/x/", "name.", "", "name"},
      {"//server/share/f.gif", "/", "//server/share/", "f.gif", "gif", "f"},
      {"", "", "", "", "", ""},
      // The backslash is an ordinary character on this platform.
      {"a\\b.txt", "a", "", "a\\b.txt", "txt", "a\\b"},
      // Shift-JIS names whose second bytes are 0x5C (表, ソ) stay whole.
      {"/写真/表ソ.bmp", "/", "/写真/", "表ソ.bmp", "bmp", "表ソ"},
      {"/表/ソ表", "/", "/表/", "ソ表", "", "ソ表"},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.path);
    ExpectSplit(CPxFileNameSplit(c.path), c);
    // Another path is set first so that a part left over from it would show, above all where the
    // expected part is empty.
    CPxFileNameSplit later;
    later.SetPath("old/earlier.name");
    later.SetPath(c.path);
    ExpectSplit(later, c);
  }
}

TEST(FileNameSplit, TrailBytesThatLookLikeTheSeparatorOrADot) {
  // Written as bytes: two characters whose trail bytes are 0x5C, the
  // backslash of ASCII, stay inside the title.
  const CString name("/d/\x95\x5C\x83\x5C.txt");
  CPxFileNameSplit split(name);
  EXPECT_EQ(split.GetDir(), CString("/d/"));
  EXPECT_EQ(split.GetTitle(), CString("\x95\x5C\x83\x5C"));
  EXPECT_EQ(split.GetExt(), CString("txt"));
}

TEST(FileNameSplit, CopiesAreIndependent) {
  CPxFileNameSplit a("/x/one.png");
  CPxFileNameSplit b(a);
  CPxFileNameSplit c;
  c = a;
  a.SetPath("/y/two.gif");
  EXPECT_EQ(b.GetFileName(), CString("one.png"));
  EXPECT_EQ(c.GetDir(), CString("/x/"));
  EXPECT_EQ(a.GetExt(), CString("gif"));
}
