// The catalog's manifest: its lines, the names that need escaping, what a
// reader takes from it (and what it refuses), the earlier lines a run
// keeps, and the folder scan that passes over the files it lists.
#include "glimmerdex/engine/CatalogManifest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "glimmerdex/engine/FolderScan.h"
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

  ScratchDir m_dir;
};

TEST_F(CatalogManifestTest, LinesGiveKindAndPathFromTheSaveFolder) {
  CCatalogManifest manifest(Folder() + "/");
  manifest.Add(CCatalogManifest::kThumbnail, In("a@.jpeg"));
  manifest.Add(CCatalogManifest::kCopy, In("100%\tsure\n.jpg"));
  manifest.Add(CCatalogManifest::kViewer, In("view/写真 #1@.jpeg.html"));
  manifest.Add(CCatalogManifest::kPage, "index1.html");            // already relative
  manifest.Add(CCatalogManifest::kPicture, In("a@.jpeg"));         // noted twice: the first kind stays
  manifest.Add(CCatalogManifest::kPicture, "/elsewhere/bg.png");   // outside the save folder
  manifest.Add(CCatalogManifest::kPicture, In("../up.png"));       // would leave it
  manifest.Add(CCatalogManifest::kPage, In("glimmerdex-catalog.txt"));
  manifest.Write();
  EXPECT_EQ(ManifestText(), std::string("Glimmerdex Catalog Files\r\nVersion=1\r\n"
                                        "thumbnail\ta@.jpeg\r\n"
                                        "copy\t100%25%09sure%0A.jpg\r\n") +
                                CString("viewer\tview/写真 #1@.jpeg.html\r\n").Str() + "page\tindex1.html\r\nEnd=4\r\n");
  EXPECT_EQ(CCatalogManifest::ListedPaths(Folder()),
            (std::vector<CString>{"a@.jpeg", "100%\tsure\n.jpg", "view/写真 #1@.jpeg.html", "index1.html"}));
}

// A later version's lines carry more fields and kinds this one does not
// know: their paths are taken all the same. Another program's file of the
// name, and paths that would leave the folder, give nothing.
TEST_F(CatalogManifestTest, ReaderTakesEveryPathThatStaysInTheFolder) {
  WriteManifest("Glimmerdex Catalog Files\nVersion=7\n"
                "thumbnail\ta@.jpeg\tsize=120x90\tsource=1234:5678\r\n"
                "sidecar\tnotes/a.xmp\n"
                "no tab here\n"
                "\tno kind\n"
                "copy\t../outside.jpg\n"
                "copy\t/etc/passwd\n"
                "copy\tx//y.jpg\n"
                "copy\tsub/./z.jpg\n"
                "copy\t%41%zz.jpg");
  EXPECT_EQ(CCatalogManifest::ListedPaths(Folder()), (std::vector<CString>{"a@.jpeg", "notes/a.xmp", "A%zz.jpg"}));

  WriteManifest("Somebody's list\nVersion=1\nthumbnail\ta@.jpeg\n");
  EXPECT_TRUE(CCatalogManifest::ListedPaths(Folder()).empty());
  WriteManifest("Glimmerdex Catalog Files\nthumbnail\ta@.jpeg\n");
  EXPECT_TRUE(CCatalogManifest::ListedPaths(Folder()).empty());
  EXPECT_TRUE(CCatalogManifest::ListedPaths(Folder() + "/nowhere").empty());
}

// The files an earlier run wrote stay the catalog's while they are there:
// their lines follow the run's own, as they stood.
TEST_F(CatalogManifestTest, EarlierLinesOfFilesStillThereAreKept) {
  Touch(In("old@.jpeg"));
  Touch(In("a@.jpeg"));
  WriteManifest("Glimmerdex Catalog Files\r\nVersion=1\r\n"
                "thumbnail\told@.jpeg\tsize=1x1\r\n"
                "thumbnail\tgone@.jpeg\r\n"
                "thumbnail\ta@.jpeg\r\n");
  CCatalogManifest manifest(Folder());
  manifest.Add(CCatalogManifest::kThumbnail, In("a@.jpeg"));
  manifest.Add(CCatalogManifest::kPage, In("index1.html"));
  manifest.Write();
  const std::string expected =
      "Glimmerdex Catalog Files\r\nVersion=1\r\n"
      "thumbnail\ta@.jpeg\r\n"
      "page\tindex1.html\r\n"
      "thumbnail\told@.jpeg\tsize=1x1\r\n"
      "End=3\r\n";
  EXPECT_EQ(ManifestText(), expected);

  // The same run again writes the same bytes.
  CCatalogManifest again(Folder());
  again.Add(CCatalogManifest::kThumbnail, In("a@.jpeg"));
  again.Add(CCatalogManifest::kPage, In("index1.html"));
  again.Write();
  EXPECT_EQ(ManifestText(), expected);
}

// The manifest itself is one of the catalog's files.
TEST_F(CatalogManifestTest, ScanPassesOverTheListedFilesAndASkippedFolder) {
  for (const char* name : {"a.jpg", "a@.jpeg", "sub/b.png", "sub/b@.jpeg", "view/c.jpg", "out/d.jpg", "out/e.jpg"}) {
    Touch(In(name));
  }
  WriteManifest("Glimmerdex Catalog Files\r\nVersion=1\r\nthumbnail\ta@.jpeg\r\nviewer\tview/c.jpg\r\n");
  // A catalog in a sub-folder has its own manifest.
  const std::string subManifest = "Glimmerdex Catalog Files\nVersion=1\nthumbnail\tb@.jpeg\n";
  WriteBytes(m_dir.Path() + "/sub/glimmerdex-catalog.txt", {subManifest.begin(), subManifest.end()});
  auto scan = [](const CString& folder, const FolderScanOptions& options) {
    std::vector<CString> files;
    ScanFolderFiles(folder, [&files](const CString& path) { files.push_back(path); }, options);
    return files;
  };
  const CString root = Folder();
  EXPECT_EQ(scan(root, {}),
            (std::vector<CString>{root + "/a.jpg", root + "/out/d.jpg", root + "/out/e.jpg", root + "/sub/b.png"}));
  FolderScanOptions skipOut;
  skipOut.skippedFolder = root + "/./out/";
  EXPECT_EQ(scan(root, skipOut), (std::vector<CString>{root + "/a.jpg", root + "/sub/b.png"}));
  // The scanned folder itself is never skipped.
  FolderScanOptions skipRoot;
  skipRoot.skippedFolder = root;
  EXPECT_EQ(scan(root + "/out", skipRoot), (std::vector<CString>{root + "/out/d.jpg", root + "/out/e.jpg"}));
}

}  // namespace
