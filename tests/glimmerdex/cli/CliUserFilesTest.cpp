// What the catalog owns in its save folder and what is the user's, run as
// a user runs the catalog: a copy whose source is gone, a line written by
// hand, a source edited with its time set back, a copy changed in place;
// and one sequence of all of them (a move stopped and run again, a card
// wiped and a second with the same names, an edited picture) that loses no
// picture: each is on disk byte for byte and on a page.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/glimmerdex/cli/CliTestSupport.h"

namespace {
namespace fs = std::filesystem;

class CliUserFilesTest : public CliTest {
 protected:
  // The bytes of every file the pages in folder link (the links as the
  // table design writes them).
  static std::set<std::string> LinkedBytes(const std::string& folder) {
    std::set<std::string> linked;
    for (const auto& item : fs::directory_iterator(folder)) {
      const std::string name = item.path().filename().string();
      if (name.rfind("index", 0) != 0 || item.path().extension() != ".html") continue;
      const std::string page = ReadFileText(item.path().string());
      const std::string head = "<A HREF=\"";
      for (size_t at = page.find(head); at != std::string::npos; at = page.find(head, at + 1)) {
        const size_t start = at + head.size();
        const std::string link = PercentDecode(HtmlUnescape(page.substr(start, page.find('"', start) - start)));
        if (fs::is_regular_file(folder + "/" + link)) linked.insert(ReadFileText(folder + "/" + link));
      }
    }
    return linked;
  }
  // The bytes of every file below folder.
  static std::set<std::string> BytesOnDisk(const std::string& folder) {
    std::set<std::string> bytes;
    for (const auto& item : fs::recursive_directory_iterator(folder)) {
      if (item.is_regular_file()) bytes.insert(ReadFileText(item.path().string()));
    }
    return bytes;
  }
  // Writes other bytes of the same size into path, in place, and sets its
  // modification time back to what it was.
  static void EditKeepingSizeAndTime(const std::string& path) {
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    std::string bytes = ReadFileText(path);
    ASSERT_GT(bytes.size(), 200u);
    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x55);
    WriteBytes(path, std::vector<unsigned char>(bytes.begin(), bytes.end()));
    const timespec times[2] = {{0, UTIME_OMIT}, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }
  static std::string Catalog(const std::vector<std::string>& args, const std::string& scratch, int status = 0) {
    std::vector<std::string> all = {"catalog", "-y", "-q", "--copy-sources"};
    all.insert(all.end(), args.begin(), args.end());
    const CliResult r = RunCli(all, scratch);
    EXPECT_EQ(r.status, status) << r.err;
    return r.err;
  }
};

// The first card's picture, whose source was wiped, is the user's now: the
// second card's picture of the same name gets the next name, and the scan
// of the save folder lists the first.
TEST_F(CliUserFilesTest, ACopyWhoseSourceIsGoneIsTheUsersPicture) {
  const std::string save = Folder("S/P");
  const std::string first = ReadFileText(MakePicture(Folder("S/card"), "DSC1.jpg", 40, 30));
  Catalog({"-o", save, m_scratch.Path() + "/S/card"}, m_scratch.Path());
  fs::remove_all(m_scratch.Path() + "/S/card");
  const std::string second = ReadFileText(MakePicture(Folder("S/card2"), "DSC1.jpg", 30, 40));
  Catalog({"-o", save, save, m_scratch.Path() + "/S/card2"}, m_scratch.Path());
  EXPECT_TRUE(ReadFileText(save + "/DSC1.jpg") == first);
  EXPECT_TRUE(ReadFileText(save + "/DSC1-2.jpg") == second);
  const std::set<std::string> linked = LinkedBytes(save);
  EXPECT_EQ(linked.count(first), 1u);
  EXPECT_EQ(linked.count(second), 1u);
}

// A line written by hand claims nothing: the picture is listed, and no
// copy writes over it.
TEST_F(CliUserFilesTest, AHandWrittenLineClaimsNothing) {
  const std::string save = Folder("P");
  const std::string mine = ReadFileText(MakePicture(save, "p1.jpg", 40, 30));
  WriteBytes(save + "/glimmerdex-catalog.txt",
             {'G', 'l', 'i', 'm', 'm', 'e', 'r', 'd', 'e', 'x', ' ', 'C', 'a', 't', 'a', 'l', 'o', 'g', ' ', 'F', 'i',
              'l', 'e', 's', '\r', '\n', 'V', 'e', 'r', 's', 'i', 'o', 'n', '=', '1', '\r', '\n', 'c', 'o', 'p', 'y',
              '\t', 'p', '1', '.', 'j', 'p', 'g', '\r', '\n'});
  const std::string other = ReadFileText(MakePicture(Folder("other"), "p1.jpg", 30, 40));
  Catalog({"-o", save, save, m_scratch.Path() + "/other"}, m_scratch.Path());
  EXPECT_TRUE(ReadFileText(save + "/p1.jpg") == mine);
  EXPECT_TRUE(ReadFileText(save + "/p1-2.jpg") == other);
  const std::set<std::string> linked = LinkedBytes(save);
  EXPECT_EQ(linked.count(mine), 1u);
  EXPECT_EQ(linked.count(other), 1u);
}

// A source edited in place, its size kept and its time set back: the
// update copies it again (its ctime moved), and the move deletes it only
// then.
TEST_F(CliUserFilesTest, AnEditedSourceIsCopiedAgainBeforeItIsDeleted) {
  const std::string src = Folder("src");
  const std::string out = Folder("out");
  const std::string picture = MakePicture(src, "a.jpg", 60, 40);
  Catalog({"-o", out, src}, m_scratch.Path());
  EditKeepingSizeAndTime(picture);
  const std::string edited = ReadFileText(picture);
  Catalog({"--update", "--delete-sources", "-o", out, src}, m_scratch.Path());
  EXPECT_TRUE(ReadFileText(out + "/a.jpg") == edited);
  EXPECT_FALSE(fs::exists(picture));
}

// A copy changed in place with its size and time kept looks as recorded;
// the move reads it again before the deletion and keeps the source.
TEST_F(CliUserFilesTest, AMoveKeepsASourceWhoseCopyDiffers) {
  const std::string src = Folder("src");
  const std::string out = Folder("out");
  const std::string picture = MakePicture(src, "a.jpg", 60, 40);
  const std::string bytes = ReadFileText(picture);
  Catalog({"-o", out, src}, m_scratch.Path());
  EditKeepingSizeAndTime(out + "/a.jpg");
  const std::string err = Catalog({"--update", "--delete-sources", "-o", out, src}, m_scratch.Path(), 1);
  EXPECT_NE(err.find("a.jpg"), std::string::npos) << err;
  EXPECT_TRUE(ReadFileText(picture) == bytes);
}

// One sequence of the cases: a card moved into the save folder, stopped
// (Ctrl+C) and run again; the card wiped and a second with the same names
// catalogued with it; a picture edited with its time set back and the
// move run again as an update. No picture is lost: each is on disk byte
// for byte and linked from a page, and each run exits as the table says.
TEST_F(CliUserFilesTest, NoPictureIsLostInAnyOfTheCasesTogether) {
  const std::string save = Folder("S/P");
  const std::string card = Folder("S/P/card");
  std::vector<std::string> pictures;
  for (int i = 0; i < 40; ++i) {
    pictures.push_back(ReadFileText(MakePicture(card, "DSC" + std::to_string(100 + i) + ".jpg", 640 + i, 480)));
  }
  auto thumbnails = [&save] {
    int count = 0;
    for (const auto& item : fs::directory_iterator(save)) count += item.path().string().find("@.jpeg") != std::string::npos;
    return count;
  };
  const CliResult stopped =
      RunCliSignalled({"catalog", "-y", "-q", "-j", "4", "--copy-sources", "--delete-sources", "-o", save, card},
                      m_scratch.Path(), SIGINT, [&] { return thumbnails() >= 3; });
  ASSERT_EQ(stopped.status, 130) << stopped.err;
  EXPECT_TRUE(stopped.out.empty());  // -q
  Catalog({"--delete-sources", "-o", save, save}, m_scratch.Path());
  for (const std::string& picture : pictures) {
    EXPECT_EQ(BytesOnDisk(m_scratch.Path() + "/S").count(picture), 1u);
    EXPECT_EQ(LinkedBytes(save).count(picture), 1u);
  }
  EXPECT_TRUE(fs::is_empty(card));

  fs::remove_all(card);
  const std::string card2 = Folder("S/card2");
  std::vector<std::string> second;
  for (int i = 0; i < 3; ++i) {
    second.push_back(ReadFileText(MakePicture(card2, "DSC" + std::to_string(100 + i) + ".jpg", 50, 30 + i)));
  }
  // A name a browser would read as a script: linked as the file it is.
  second.push_back(ReadFileText(MakePicture(card2, "javascript:top.document.title='x'<!--.jpg", 52, 31)));
  Catalog({"-o", save, save, card2}, m_scratch.Path());

  EditKeepingSizeAndTime(card2 + "/DSC101.jpg");
  second[1] = ReadFileText(card2 + "/DSC101.jpg");
  Catalog({"--update", "--delete-sources", "-o", save, save, card2}, m_scratch.Path());

  const std::set<std::string> onDisk = BytesOnDisk(m_scratch.Path() + "/S");
  const std::set<std::string> linked = LinkedBytes(save);
  for (const auto& item : fs::directory_iterator(save)) {
    if (item.path().extension() != ".html") continue;
    const std::string page = ReadFileText(item.path().string());
    for (const char* scheme : {"HREF=\"javascript:", "SRC=\"javascript:", "href=\"javascript:", "src=\"javascript:"}) {
      EXPECT_EQ(page.find(scheme), std::string::npos) << item.path();
    }
    if (page.find("javascript") != std::string::npos) {
      EXPECT_NE(page.find("\"./javascript:"), std::string::npos) << item.path();
    }
  }
  for (const std::vector<std::string>* group : {&pictures, &second}) {
    for (const std::string& picture : *group) {
      EXPECT_EQ(onDisk.count(picture), 1u);
      EXPECT_EQ(linked.count(picture), 1u);
    }
  }
}
}  // namespace
