// The record of a catalog's file on its manifest line: written and read
// back whole (times before 1970, nanoseconds with their zeros, the largest
// numbers), fields of other names passed over, every damaged field
// refused; and the manifest keeps a record only from a whole manifest.
#include "glimmerdex/engine/CatalogFileRecord.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <string>

#include "glimmerdex/engine/CatalogManifest.h"
#include "tests/support/TestSupport.h"

namespace {
CatalogFileRecord Sample() {
  CatalogFileRecord record;
  record.made = "zoom:16,0,0,0,1,5,0 ext:.jpeg quality:90 orient:0";
  record.source = CFileStamp{18446744073709551615ull, -86401, 7, 65024, 18446744073709551615ull, 1700000050, 1};
  record.target = CFileStamp{2345, 1700000000, 999999999, 0, 0, 0, 0};
  return record;
}

TEST(CatalogFileRecord, FieldsReadBackAsWritten) {
  const std::string fields = RecordFields(Sample());
  EXPECT_EQ(fields,
            "\tmade=zoom:16,0,0,0,1,5,0 ext:.jpeg quality:90 orient:0"
            "\tsource=18446744073709551615,-86401.000000007,65024,18446744073709551615,1700000050.000000001"
            "\ttarget=2345,1700000000.999999999");
  CatalogFileRecord read;
  bool found = false;
  ASSERT_TRUE(ReadRecordFields("\tsize=9x9" + fields + "\tlater=1", read, found));
  EXPECT_TRUE(found);
  EXPECT_EQ(read.made, Sample().made);
  EXPECT_EQ(read.source, Sample().source);
  EXPECT_EQ(read.target.size, 2345u);
  EXPECT_EQ(read.target.mtimeNanoseconds, 999999999);

  EXPECT_FALSE(ReadRecordFields("", read, found));
  EXPECT_FALSE(found);
  EXPECT_FALSE(ReadRecordFields("\tsize=9x9", read, found));
  EXPECT_FALSE(found);
  // A target alone (a page's) is no record, and no damage either.
  EXPECT_FALSE(ReadRecordFields("\ttarget=2345,1700000000.999999999", read, found));
  EXPECT_FALSE(found);
}

// A record of an earlier version has no ctime in its source: it is read,
// and never matches a source as it is now, so its file is made again.
TEST(CatalogFileRecord, SourceWithoutItsCtimeIsReadButNeverHolds) {
  ScratchDir dir;
  WriteBytes(dir.Path() + "/a.jpg", {1, 2, 3});
  WriteBytes(dir.Path() + "/a@.jpeg", {4});
  CFileStamp source;
  CFileStamp target;
  ASSERT_TRUE(GetFileStamp(dir.File("a.jpg"), source));
  ASSERT_TRUE(GetFileStamp(dir.File("a@.jpeg"), target));
  CatalogFileRecord record{"made", source, target};
  std::string fields = RecordFields(record);
  CatalogFileRecord read;
  bool found = false;
  ASSERT_TRUE(ReadRecordFields(fields, read, found));
  EXPECT_TRUE(RecordStillHolds(read, "made", source, dir.File("a@.jpeg")));

  const size_t ctime = fields.rfind(',', fields.find("\ttarget="));
  fields.erase(ctime, fields.find("\ttarget=") - ctime);
  ASSERT_TRUE(ReadRecordFields(fields, read, found));
  EXPECT_EQ(read.source.inode, source.inode);
  EXPECT_FALSE(RecordStillHolds(read, "made", source, dir.File("a@.jpeg")));
}

// An edit that keeps the size and sets the time back moves the ctime: the
// record no longer holds.
TEST(CatalogFileRecord, AnEditWithItsTimeSetBackShows) {
  ScratchDir dir;
  const std::string picture = dir.Path() + "/a.jpg";
  WriteBytes(picture, {1, 2, 3});
  WriteBytes(dir.Path() + "/a@.jpeg", {4});
  CFileStamp before;
  CFileStamp target;
  ASSERT_TRUE(GetFileStamp(dir.File("a.jpg"), before));
  ASSERT_TRUE(GetFileStamp(dir.File("a@.jpeg"), target));
  const CatalogFileRecord record{"made", before, target};
  // Past the ctime's tick before the edit.
  timespec pause{0, 20000000};
  ::nanosleep(&pause, nullptr);
  WriteBytes(picture, {7, 8, 9});
  const timespec times[2] = {{0, UTIME_OMIT}, {before.mtimeSeconds, before.mtimeNanoseconds}};
  ASSERT_EQ(::utimensat(AT_FDCWD, picture.c_str(), times, 0), 0);
  CFileStamp after;
  ASSERT_TRUE(GetFileStamp(dir.File("a.jpg"), after));
  EXPECT_EQ(after.size, before.size);
  EXPECT_EQ(after.mtimeNanoseconds, before.mtimeNanoseconds);
  EXPECT_FALSE(RecordStillHolds(record, "made", after, dir.File("a@.jpeg")));
}

TEST(CatalogFileRecord, DamagedFieldsAreRefused) {
  const std::string good = RecordFields(Sample());
  const struct {
    const char* what;
    std::string from;
    std::string to;
  } spoilt[] = {
      {"nanoseconds short of nine digits", ".000000007,", ".7,"},
      {"a letter in a number", "2345,", "23x5,"},
      {"a part missing", ",65024,", ","},
      {"a number too large", "18446744073709551615,-", "98446744073709551615,-"},
      {"an empty setting", "made=zoom:16,0,0,0,1,5,0 ext:.jpeg quality:90 orient:0", "made="},
      {"no target", "\ttarget=2345,1700000000.999999999", ""},
  };
  for (const auto& c : spoilt) {
    SCOPED_TRACE(c.what);
    std::string fields = good;
    const size_t at = fields.find(c.from);
    ASSERT_NE(at, std::string::npos);
    fields.replace(at, c.from.size(), c.to);
    CatalogFileRecord read;
    bool found = false;
    EXPECT_FALSE(ReadRecordFields(fields, read, found));
    EXPECT_TRUE(found);
  }
}

// A record is taken from a manifest whose lines are all whole and counted;
// one that does not hold its file, or a line of another kind, gives none.
TEST(CatalogFileRecord, ManifestGivesRecordsOfAWholeManifestOnly) {
  ScratchDir dir;
  const std::string line = "thumbnail\ta@.jpeg" + RecordFields(Sample());
  const auto write = [&](const std::string& text) {
    WriteBytes(dir.Path() + "/glimmerdex-catalog.txt", std::vector<unsigned char>(text.begin(), text.end()));
  };
  const std::string head = "Glimmerdex Catalog Files\r\nVersion=1\r\n";
  CatalogFileRecord record;
  write(head + line + "\r\npage\tindex1.html\r\nEnd=2\r\n");
  {
    CCatalogManifest manifest(CString(dir.Path().c_str()));
    EXPECT_TRUE(manifest.EarlierRecord(CCatalogManifest::kThumbnail, dir.File("a@.jpeg"), record));
    EXPECT_EQ(record.source, Sample().source);
    EXPECT_FALSE(manifest.EarlierRecord(CCatalogManifest::kCopy, dir.File("a@.jpeg"), record));
    EXPECT_FALSE(manifest.EarlierRecord(CCatalogManifest::kThumbnail, dir.File("b@.jpeg"), record));
  }
  for (const std::string& text : {head + line + "\r\npage\tindex1.html\r\n",  // no count
                                  head + line + "\r\npage\tindex1.html\r\nEnd=3\r\n",
                                  head + line + "\r\nno tab\r\nEnd=1\r\n",
                                  head + line + "\r\nEnd=1\r\npage\tindex1.html\r\n"}) {
    SCOPED_TRACE(text);
    write(text);
    CCatalogManifest manifest(CString(dir.Path().c_str()));
    EXPECT_FALSE(manifest.EarlierRecord(CCatalogManifest::kThumbnail, dir.File("a@.jpeg"), record));
  }
}
}  // namespace
