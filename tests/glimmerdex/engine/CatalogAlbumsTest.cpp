#include "glimmerdex/engine/CatalogAlbums.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "glimmerdex/engine/ImageFile.h"
#include "glimmerdex/engine/ImageFileList.h"
#include "glimmerdex/engine/JsonText.h"
#include "tests/support/TestSupport.h"

namespace {
struct AlbumFileCase {
  const char* what;
  std::string text;
  CString title;
  CString description;
  CString cover;
};

TEST(AlbumFileTest, SettingsAreReadFromTheirLinesAndEverythingElseIsPassedOver) {
  const AlbumFileCase cases[] = {
      {"all three", "title=Hills\ndescription=Three days\ncover=a.jpg\n", "Hills", "Three days", "a.jpg"},
      {"CR LF, no end", "title=Hills\r\ncover=a.jpg", "Hills", "", "a.jpg"},
      {"descriptions add lines", "description=one\ndescription=\ndescription=two\n", "", "one\ntwo", ""},
      {"other lines", "# note\nTitle=upper\n title=indented\nkeywords=x\n", "", "", ""},
      {"a cover elsewhere is none", "cover=../a.jpg\n", "", "", ""},
      {"control characters", "title=a\tb\x01" "c\n", "a b c", "", ""},
      {"markup stays text", "title=<b>x</b> & y\n", "<b>x</b> & y", "", ""},
      {"UTF-8", "title=\xE5\xA4\x8F\n", "夏", "", ""},
  };
  for (const AlbumFileCase& c : cases) {
    SCOPED_TRACE(c.what);
    const AlbumFile file = ParseAlbumFile(c.text);
    EXPECT_EQ(file.title, c.title);
    EXPECT_EQ(file.description, c.description);
    EXPECT_EQ(file.cover, c.cover);
  }
}

// The album file is read from a descriptor of a regular file of at most
// 64 KiB: a pipe of that name does not hold the run, and a larger file or
// a folder says nothing.
TEST(AlbumFileTest, OnlyASmallRegularFileIsRead) {
  ScratchDir dir;
  const std::string bom = "\xEF\xBB\xBFtitle=With a mark\n";
  for (const char* name : {"bom", "big", "fifo", "folder", "limit"}) ::mkdir((dir.Path() + "/" + name).c_str(), 0755);
  WriteBytes(dir.Path() + "/bom/album.txt", {bom.begin(), bom.end()});
  std::string big = "title=Too big\n" + std::string(kAlbumFileLimit, ' ');
  WriteBytes(dir.Path() + "/big/album.txt", {big.begin(), big.end()});
  std::string limit = "title=At the limit\n";
  limit.resize(kAlbumFileLimit, ' ');
  WriteBytes(dir.Path() + "/limit/album.txt", {limit.begin(), limit.end()});
  ASSERT_EQ(::mkfifo((dir.Path() + "/fifo/album.txt").c_str(), 0644), 0);
  ::mkdir((dir.Path() + "/folder/album.txt").c_str(), 0755);

  EXPECT_EQ(ReadAlbumFile(dir.File("bom/")).title, "With a mark");
  EXPECT_EQ(ReadAlbumFile(dir.File("limit/")).title, "At the limit");
  EXPECT_EQ(ReadAlbumFile(dir.File("big/")).title, "");
  EXPECT_EQ(ReadAlbumFile(dir.File("fifo/")).title, "");
  EXPECT_EQ(ReadAlbumFile(dir.File("folder/")).title, "");
  EXPECT_EQ(ReadAlbumFile(dir.File("none/")).title, "");
}

class CatalogAlbumsTest : public ::testing::Test {
 protected:
  void Add(const char* path) { m_list.Append(std::make_unique<CImageFile>(CString(path))); }
  CImageFileList m_list;
};

// The top album is the deepest folder holding every picture; the folders
// between it and a picture's folder are albums even without pictures of
// their own, and albums come in the order of their first pictures.
TEST_F(CatalogAlbumsTest, FoldersBecomeATreeUnderTheFolderHoldingThemAll) {
  Add("/p/trips/2020/x.png");
  Add("/p/trips/2019/summer/beach/a.png");
  Add("/p/trips/top.png");
  Add("/p/trips/2019/b.png");
  Add("/p/trips/2019/summer/beach/c.png");
  const CatalogAlbumTree tree = AlbumsOfRows(m_list, false);
  std::vector<std::string> paths;
  for (const CatalogAlbum& album : tree.albums) paths.push_back(album.path.Str());
  EXPECT_EQ(paths, (std::vector<std::string>{"", "2020", "2019", "2019/summer", "2019/summer/beach"}));
  EXPECT_EQ(tree.albums[0].folder, "/p/trips/");
  EXPECT_EQ(tree.albums[4].folder, "/p/trips/2019/summer/beach/");
  EXPECT_EQ(tree.albums[0].name, "trips");
  EXPECT_EQ(tree.albums[4].name, "beach");
  EXPECT_EQ(tree.albums[0].albums, (std::vector<int>{1, 2}));
  EXPECT_EQ(tree.albums[2].albums, (std::vector<int>{3}));
  EXPECT_EQ(tree.albums[3].parent, 2);
  EXPECT_EQ(tree.albums[4].rows, (std::vector<int>{1, 4}));
  EXPECT_EQ(tree.albumOfRow, (std::vector<int>{1, 4, 0, 2, 4}));
  EXPECT_EQ(tree.albums[0].pictures, 5);
  EXPECT_EQ(tree.albums[2].pictures, 3);
  EXPECT_EQ(tree.albums[3].pictures, 2);
  EXPECT_TRUE(tree.albums[3].rows.empty());
}

TEST_F(CatalogAlbumsTest, PicturesOfOneFolderAreOneAlbum) {
  Add("/p/a.png");
  Add("/p/b.png");
  const CatalogAlbumTree tree = AlbumsOfRows(m_list, false);
  ASSERT_EQ(tree.albums.size(), 1u);
  EXPECT_EQ(tree.albums[0].folder, "/p/");
  EXPECT_EQ(tree.albums[0].rows, (std::vector<int>{0, 1}));
}

// Folders as the rows spell them: a doubled separator is one, and a
// relative folder never shares the top of the file system.
TEST_F(CatalogAlbumsTest, RelativeAndAbsoluteFoldersAreAlbumsOfTheirOwn) {
  Add("photos//2019/a.png");
  Add("/abs/b.png");
  Add("photos/2019/c.png");
  const CatalogAlbumTree tree = AlbumsOfRows(m_list, false);
  std::vector<std::string> folders;
  for (const CatalogAlbum& album : tree.albums) folders.push_back(album.folder.Str());
  EXPECT_EQ(folders, (std::vector<std::string>{"", "photos/", "photos/2019/", "/", "/abs/"}));
  EXPECT_EQ(tree.albumOfRow, (std::vector<int>{2, 4, 2}));
  EXPECT_EQ(tree.albums[4].path, "/abs");
}

// Page names are unique within the run: "a-b" and "a/b" would both be
// index-a-b-; the later one, and one whose name the user holds, take the
// next free number. The top album keeps the catalog's own names.
TEST_F(CatalogAlbumsTest, PageNamesAreUniqueAndLeaveTakenNamesAlone) {
  Add("/p/a-b/1.png");
  Add("/p/a/b/2.png");
  Add("/p/c/3.png");
  Add("/p/c/4.png");
  Add("/p/c/5.png");
  CatalogAlbumTree tree = AlbumsOfRows(m_list, false);
  std::set<std::string> used;
  NameAlbumPages(tree, "index", 2, used, [](const CString& name) { return name == "index-c-1.html"; });
  std::vector<std::string> names;
  for (size_t album = 0; album < tree.albums.size(); ++album) {
    for (int page = 1; page <= tree.albums[album].pages; ++page) {
      names.push_back(AlbumPageName(tree, static_cast<int>(album), page).Str());
    }
  }
  EXPECT_EQ(names, (std::vector<std::string>{"index1.html", "index-a-b-1.html", "index-a-1.html",
                                             "index-a-b-2-1.html", "index-c-2-1.html", "index-c-2-2.html"}));
  EXPECT_EQ(used.size(), names.size());
  EXPECT_EQ(FreeFileName("index-a-b-1.html", used, nullptr), "index-a-b-1-2.html");
}

TEST(JsonTextTest, QuotesBackslashesAndControlCharactersAreEscaped) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "\"plain\""},
      {"a \"b\" \\c", "\"a \\\"b\\\" \\\\c\""},
      {"line\nbreak\ttab\x01", "\"line\\u000abreak\\u0009tab\\u0001\""},
      {"\xE5\xA4\x8F </script>", "\"\xE5\xA4\x8F </script>\""},
  };
  for (const auto& [text, json] : cases) EXPECT_EQ(JsonQuoted(text), json) << text;
}
}  // namespace
