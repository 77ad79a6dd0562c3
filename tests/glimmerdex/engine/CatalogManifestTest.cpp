// The catalog's manifest: its lines, the names that need escaping, which
// files its lines claim for the catalog (and which are the user's), the
// earlier lines a run keeps, and the folder scan that passes over the
// files it claims.
#include "glimmerdex/engine/CatalogManifest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "glimmerdex/engine/CatalogFileRecord.h"
#include "glimmerdex/engine/FolderScan.h"
#include "platform/files/FileSystem.h"
#include "platform/files/NativeName.h"
#include "tests/support/TestSupport.h"

namespace {
namespace fs = std::filesystem;

class CatalogManifestTest : public ::testing::Test {
 protected:
  CString Folder() const { return CString(m_dir.Path().c_str()); }
  CString In(const char* name) const { return Folder() + "/" + name; }
  void Touch(const CString& path) {
    fs::create_directories(fs::path(ToNativeName(path)).parent_path());
    WriteBytes(ToNativeName(path), {'x'});
  }
  void WriteManifest(const std::string& text) { WriteBytes(m_dir.Path() + "/glimmerdex-catalog.txt", {text.begin(), text.end()}); }
  std::string ManifestText() const {
    const auto bytes = ReadBytes(m_dir.Path() + "/glimmerdex-catalog.txt");
    return std::string(bytes.begin(), bytes.end());
  }
  // A copy's from field for the file at path as it is now.
  static std::string From(const CString& path) {
    ULONGLONG device = 0;
    ULONGLONG inode = 0;
    EXPECT_TRUE(GetFileIdentity(path, device, inode));
    return "\tfrom=" + std::to_string(device) + "," + std::to_string(inode) + "," + path.Str();
  }
  // The manifest with its lines cut to kind and path.
  std::string ManifestLines() const { return ComparableBytes("glimmerdex-catalog.txt", ManifestText()); }

  ScratchDir m_dir;
};

TEST_F(CatalogManifestTest, LinesGiveKindAndPathFromTheSaveFolder) {
  for (const char* name : {"a@.jpeg", "100%\tsure\n.jpg", "view/写真 #1@.jpeg.html", "index1.html"}) Touch(In(name));
  Touch(In("../src.jpg"));
  CCatalogManifest manifest(Folder() + "/");
  manifest.Add(CCatalogManifest::kThumbnail, In("a@.jpeg"));
  manifest.Add(CCatalogManifest::kCopy, In("100%\tsure\n.jpg"), In("../src.jpg"));
  manifest.Add(CCatalogManifest::kViewer, In("view/写真 #1@.jpeg.html"));
  manifest.Add(CCatalogManifest::kPage, "index1.html");            // already relative
  manifest.Add(CCatalogManifest::kPicture, In("a@.jpeg"));         // noted twice: the first kind stays
  manifest.Add(CCatalogManifest::kPicture, "/elsewhere/bg.png");   // outside the save folder
  manifest.Add(CCatalogManifest::kPicture, In("../up.png"));       // would leave it
  manifest.Add(CCatalogManifest::kPage, In("glimmerdex-catalog.txt"));
  manifest.Add(CCatalogManifest::kPage, In("index2.html"));        // not written: left out
  manifest.Write();
  EXPECT_EQ(ManifestLines(), std::string("Glimmerdex Catalog Files\r\nVersion=1\r\n"
                                         "thumbnail\ta@.jpeg\r\n"
                                         "copy\t100%25%09sure%0A.jpg\r\n") +
                                 CString("viewer\tview/写真 #1@.jpeg.html\r\n").Str() + "page\tindex1.html\r\nEnd=4\r\n");
  // Each line names its file as written, a copy its source by full path.
  EXPECT_NE(ManifestText().find("copy\t100%25%09sure%0A.jpg" + From(In("../src.jpg")) + "\ttarget=1,"),
            std::string::npos);
  EXPECT_EQ(CCatalogManifest::ListedPaths(Folder()),
            (std::vector<CString>{"a@.jpeg", "100%\tsure\n.jpg", "view/写真 #1@.jpeg.html", "index1.html"}));
}

// Which files the lines of a manifest claim for the catalog: those as
// their record or target says, or newer than the start of the run that
// noted them before writing them; a copy only while its source is there.
// Every other file is the user's.
TEST_F(CatalogManifestTest, ALineClaimsItsFileOnlyWhileItsRecordHolds) {
  Touch(In("card/src.jpg"));
  Touch(In("card/other.jpg"));
  const std::string source = From(In("card/src.jpg"));
  // The source's name now held by another file: a second card of the
  // same names.
  std::string replaced = From(In("card/other.jpg"));
  replaced.replace(replaced.rfind("other.jpg"), 9, "src.jpg");
  struct Case {
    const char* what;
    std::string fields;  // after the path; TARGET is the file's own target
    bool claimed;
  };
  const Case cases[] = {
      {"the file as its target says", "TARGET", true},
      {"a page as its target says", "TARGET", true},
      {"the file changed since", "\ttarget=9,1700000000.000000000", false},
      {"a line written by hand", "", false},
      {"a run cut short, the file newer than its start", "\tstarted=1000000000.000000000", true},
      {"a start later than the file", "\tstarted=4000000000.000000000", false},
      {"a copy of a source still there", source + "TARGET", true},
      {"a copy whose source is gone", source + ".gone" + "TARGET", false},
      {"a copy whose source was replaced by another file", replaced + "TARGET", false},
      {"a copy without its source (an earlier version's)", "TARGET", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool copy = std::string(c.what).find("copy") != std::string::npos;
    const char* name = copy ? "f.jpg" : "f@.jpeg";
    Touch(In(name));
    CFileStamp stamp;
    ASSERT_TRUE(GetFileStamp(In(name), stamp));
    std::string fields = c.fields;
    const size_t target = fields.find("TARGET");
    if (target != std::string::npos) {
      fields.replace(target, 6, "\ttarget=1," + std::to_string(stamp.mtimeSeconds) + "." +
                                    std::string(9 - std::to_string(stamp.mtimeNanoseconds).size(), '0') +
                                    std::to_string(stamp.mtimeNanoseconds));
    }
    const std::string kind = copy ? "copy" : std::string(c.what).find("page") != std::string::npos ? "page" : "thumbnail";
    WriteManifest("Glimmerdex Catalog Files\r\nVersion=1\r\n" + kind + "\t" + name + fields + "\r\nEnd=1\r\n");
    EXPECT_EQ(CCatalogManifest::ListedPaths(Folder()).size(), c.claimed ? 1u : 0u);
    CCatalogManifest manifest(Folder());
    EXPECT_EQ(manifest.EarlierClaims(In(name)), c.claimed);
    // A later run keeps the line only while it claims.
    manifest.Write();
    EXPECT_EQ(ManifestLines().find(kind + "\t" + name) != std::string::npos, c.claimed);
    fs::remove(ToNativeName(In(name)));
  }
}

// A later version's lines carry more fields and kinds this one does not
// know: their paths are taken all the same where their files are claimed.
// Another program's file of the name, and paths that would leave the
// folder, give nothing.
TEST_F(CatalogManifestTest, ReaderTakesEveryPathThatStaysInTheFolder) {
  for (const char* name : {"a@.jpeg", "notes/a.xmp", "A%zz.jpg"}) Touch(In(name));
  const std::string claim = "\tstarted=1000000000.000000000";
  WriteManifest("Glimmerdex Catalog Files\nVersion=7\n"
                "thumbnail\ta@.jpeg\tsize=120x90" + claim + "\r\n"
                "sidecar\tnotes/a.xmp" + claim + "\n"
                "no tab here\n"
                "\tno kind\n"
                "copy\t../outside.jpg\n"
                "copy\t/etc/passwd\n"
                "copy\tx//y.jpg\n"
                "copy\tsub/./z.jpg\n"
                "picture\t%41%zz.jpg" + claim);
  EXPECT_EQ(CCatalogManifest::ListedPaths(Folder()), (std::vector<CString>{"a@.jpeg", "notes/a.xmp", "A%zz.jpg"}));

  WriteManifest("Somebody's list\nVersion=1\nthumbnail\ta@.jpeg" + claim + "\n");
  EXPECT_TRUE(CCatalogManifest::ListedPaths(Folder()).empty());
  WriteManifest("Glimmerdex Catalog Files\nthumbnail\ta@.jpeg" + claim + "\n");
  EXPECT_TRUE(CCatalogManifest::ListedPaths(Folder()).empty());
  EXPECT_TRUE(CCatalogManifest::ListedPaths(Folder() + "/nowhere").empty());
}

// The files an earlier run left stay the catalog's while its lines claim
// them: their lines follow the run's own. A claim by a start time alone
// becomes the file's target, so that a later change of the file ends it.
// Before the run writes its files, its lines carry its start time and the
// target an earlier line gave the file.
TEST_F(CatalogManifestTest, EarlierLinesThatStillClaimTheirFilesAreKept) {
  Touch(In("old@.jpeg"));
  Touch(In("a@.jpeg"));
  WriteManifest("Glimmerdex Catalog Files\r\nVersion=1\r\n"
                "thumbnail\told@.jpeg\tsize=1x1\tstarted=1000000000.000000000\r\n"
                "thumbnail\tgone@.jpeg\tstarted=1000000000.000000000\r\n"
                "thumbnail\ta@.jpeg\tstarted=1000000000.000000000\r\n"
                "thumbnail\tb@.jpeg\tstarted=1000000000.000000000\r\n");
  CCatalogManifest manifest(Folder());
  manifest.Add(CCatalogManifest::kThumbnail, In("a@.jpeg"));
  manifest.Add(CCatalogManifest::kThumbnail, In("b@.jpeg"));
  // The lines' files are asked about on threads: the same text.
  auto expectSameOnThreads = [&manifest](bool beforeFiles) {
    manifest.jobs = 4;
    const std::string threaded = manifest.Text(beforeFiles);
    manifest.jobs = 1;
    EXPECT_EQ(threaded, manifest.Text(beforeFiles));
  };
  expectSameOnThreads(true);
  manifest.WriteBeforeFiles();
  const std::string before = ManifestText();
  EXPECT_NE(before.find("thumbnail\ta@.jpeg\ttarget=1,"), std::string::npos) << before;
  EXPECT_NE(before.find("thumbnail\tb@.jpeg\tstarted="), std::string::npos) << before;
  EXPECT_EQ(before.find("1000000000"), std::string::npos) << before;

  // The run wrote b@.jpeg, not a@.jpeg.
  Touch(In("b@.jpeg"));
  manifest.Add(CCatalogManifest::kPage, In("index1.html"));
  expectSameOnThreads(false);
  manifest.Write();
  const std::string expected =
      "Glimmerdex Catalog Files\r\nVersion=1\r\n"
      "thumbnail\ta@.jpeg\r\n"
      "thumbnail\tb@.jpeg\r\n"
      "thumbnail\told@.jpeg\r\n"
      "End=3\r\n";
  EXPECT_EQ(ManifestLines(), expected);
  EXPECT_EQ(ManifestText().find("started="), std::string::npos);

  // A run cut short after its start, before it wrote a@.jpeg again: the
  // earlier target still claims the file, the start no longer once the
  // next run is done.
  manifest.WriteBeforeFiles();
  {
    CCatalogManifest next(Folder());
    next.Write();
  }
  EXPECT_EQ(ManifestText().find("started="), std::string::npos);
  EXPECT_EQ(ManifestLines(), expected);

  // The same run again writes the same lines; a file changed since is the
  // user's.
  CCatalogManifest again(Folder());
  again.Add(CCatalogManifest::kThumbnail, In("a@.jpeg"));
  again.Write();
  EXPECT_EQ(ManifestLines(), expected);
  WriteBytes(ToNativeName(In("old@.jpeg")), {'x', 'y'});
  EXPECT_EQ(CCatalogManifest::ListedPaths(Folder()), (std::vector<CString>{"a@.jpeg", "b@.jpeg"}));
}

// The manifest itself is one of the catalog's files.
TEST_F(CatalogManifestTest, ScanPassesOverTheClaimedFilesAndASkippedFolder) {
  for (const char* name : {"a.jpg", "a@.jpeg", "sub/b.png", "sub/b@.jpeg", "view/c.jpg", "out/d.jpg", "out/e.jpg",
                           "mine@.jpeg"}) {
    Touch(In(name));
  }
  const std::string claim = "\tstarted=1000000000.000000000";
  WriteManifest("Glimmerdex Catalog Files\r\nVersion=1\r\nthumbnail\ta@.jpeg" + claim + "\r\nviewer\tview/c.jpg" +
                claim + "\r\nthumbnail\tmine@.jpeg\r\n");
  // A catalog in a sub-folder has its own manifest.
  const std::string subManifest = "Glimmerdex Catalog Files\nVersion=1\nthumbnail\tb@.jpeg" + claim + "\n";
  WriteBytes(m_dir.Path() + "/sub/glimmerdex-catalog.txt", {subManifest.begin(), subManifest.end()});
  auto scan = [](const CString& folder, const FolderScanOptions& options) {
    std::vector<CString> files;
    ScanFolderFiles(folder, [&files](const CString& path) { files.push_back(path); }, options);
    return files;
  };
  const CString root = Folder();
  EXPECT_EQ(scan(root, {}), (std::vector<CString>{root + "/a.jpg", root + "/mine@.jpeg", root + "/out/d.jpg",
                                                  root + "/out/e.jpg", root + "/sub/b.png"}));
  FolderScanOptions skipOut;
  skipOut.skippedFolder = root + "/./out/";
  EXPECT_EQ(scan(root, skipOut), (std::vector<CString>{root + "/a.jpg", root + "/mine@.jpeg", root + "/sub/b.png"}));
  // The scanned folder itself is never skipped.
  FolderScanOptions skipRoot;
  skipRoot.skippedFolder = root;
  EXPECT_EQ(scan(root + "/out", skipRoot), (std::vector<CString>{root + "/out/d.jpg", root + "/out/e.jpg"}));
}

}  // namespace

namespace {
// A manifest an earlier version wrote: records with four source parts (no
// ctime), copy lines without their source's path, pages without targets.
// Its thumbnails stay the catalog's; its copy stays so only for a run that
// copies the very source its record names; its page claims nothing.
TEST_F(CatalogManifestTest, AnEarlierVersionsManifestIsReadUnderTheRule) {
  Touch(In("card/a.jpg"));
  Touch(In("card/b.jpg"));
  for (const char* name : {"a@.jpeg", "a.jpg", "index1.html"}) Touch(In(name));
  auto fields = [this](const char* source, const char* file) {
    CFileStamp s;
    CFileStamp t;
    EXPECT_TRUE(GetFileStamp(In(source), s));
    EXPECT_TRUE(GetFileStamp(In(file), t));
    std::string text = RecordFields(CatalogFileRecord{"m", s, t});
    const size_t ctime = text.rfind(',', text.find("\ttarget="));
    return text.erase(ctime, text.find("\ttarget=") - ctime);
  };
  WriteManifest("Glimmerdex Catalog Files\r\nVersion=1\r\n"
                "thumbnail\ta@.jpeg" + fields("card/a.jpg", "a@.jpeg") + "\r\n"
                "copy\ta.jpg" + fields("card/a.jpg", "a.jpg") + "\r\n"
                "page\tindex1.html\r\nEnd=3\r\n");
  EXPECT_EQ(CCatalogManifest::ListedPaths(Folder()), std::vector<CString>{"a@.jpeg"});
  CCatalogManifest manifest(Folder());
  EXPECT_TRUE(manifest.EarlierClaims(In("a@.jpeg")));
  EXPECT_TRUE(manifest.EarlierClaims(In("a.jpg"), In("card/a.jpg")));
  EXPECT_FALSE(manifest.EarlierClaims(In("a.jpg"), In("card/b.jpg")));
  EXPECT_FALSE(manifest.EarlierClaims(In("a.jpg")));
  EXPECT_FALSE(manifest.EarlierClaims(In("index1.html")));
  // Its records are read, and never hold: the files are made again.
  CatalogFileRecord record;
  ASSERT_TRUE(manifest.EarlierRecord(CCatalogManifest::kThumbnail, In("a@.jpeg"), record));
  CFileStamp now;
  ASSERT_TRUE(GetFileStamp(In("card/a.jpg"), now));
  EXPECT_FALSE(RecordStillHolds(record, "m", now, In("a@.jpeg")));
}
}  // namespace
