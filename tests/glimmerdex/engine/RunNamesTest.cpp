// The names of a run's files: the first row keeps the name its rules give,
// a later clashing row gets -2, -3 before its mark or extension, names the
// rules give later rows are not taken by numbers, no row writes over
// another row's source, and a catalog's thumbnail never takes the name of
// the picture its page links.
#include "glimmerdex/engine/RunNames.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <regex>
#include <map>
#include <string>
#include <vector>

#include "glimmerdex/engine/ImageFileList.h"
#include "platform/files/NativeName.h"
#include "tests/support/RunFixture.h"

namespace {
class RunNamesTest : public RunTest {
 protected:
  // Pictures at the given paths below the scratch folder, in list order.
  void List(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
      const std::filesystem::path file = m_scratch.Path() + "/" + path;
      std::filesystem::create_directories(file.parent_path());
      if (!std::filesystem::exists(file)) WriteTestPicture(file.parent_path().string(), file.filename().c_str(), 4, 4);
      ASSERT_TRUE(m_list.AddFile(CString(file.c_str()))) << path;
    }
  }
  // The names below the scratch folder ("" for none).
  std::string Relative(const CString& path) const {
    if (path.IsEmpty()) return std::string();
    const std::string text = path.Str();
    const std::string base = m_scratch.Path() + "/";
    return text.compare(0, base.size(), base) == 0 ? text.substr(base.size()) : text;
  }
  RunNamingRules Rules(const char* folder) const {
    RunNamingRules rules;
    rules.folder = CString((m_scratch.Path() + "/" + folder).c_str());
    rules.extension = ".jpeg";
    return rules;
  }
  // The catalog's defaults: "@" after the title, copies, sources kept.
  RunNamingRules CatalogRules(const char* folder) const {
    RunNamingRules rules = Rules(folder);
    rules.addedText = "@";
    rules.addedTextFirst = false;
    rules.copySources = true;
    rules.resultMayReplaceSource = false;
    return rules;
  }
  void Expect(const RunNamingRules& rules, const std::vector<std::string>& results,
              const std::vector<std::string>& copies = {}) {
    std::filesystem::create_directories(rules.folder.Str());
    // Every case is named as well with the file system asked ahead on
    // threads, which must settle the same names.
    for (const int jobs : {rules.jobs, 4}) {
      SCOPED_TRACE("jobs " + std::to_string(jobs));
      RunNamingRules tried = rules;
      tried.jobs = jobs;
      const std::vector<RunRowNames> names = NameRunFiles(m_list, tried);
      ASSERT_EQ(names.size(), results.size());
      for (size_t row = 0; row < names.size(); ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        EXPECT_EQ(Relative(names[row].result), results[row]);
        EXPECT_EQ(Relative(names[row].copy), copies.empty() ? std::string() : copies[row]);
      }
    }
  }

  CImageFileList m_list;
};

TEST_F(RunNamesTest, LaterClashingRowsGetNumbersBeforeTheExtension) {
  List({"s/a.png", "s/a.jpg", "t/a.bmp"});
  Expect(Rules("out"), {"out/a.jpeg", "out/a-2.jpeg", "out/a-3.jpeg"});
}

TEST_F(RunNamesTest, NumbersGoBeforeTheMarkAndAfterAnAddedTextInFront) {
  List({"sub1/same.jpg", "sub2/same.jpg"});
  Expect(CatalogRules("out"), {"out/same@.jpeg", "out/same-2@.jpeg"}, {"out/same.jpg", "out/same-2.jpg"});
  RunNamingRules rules = Rules("out");
  rules.addedText = "th_";
  Expect(rules, {"out/th_same.jpeg", "out/th_same-2.jpeg"});
}

// a-2.png's own result is a-2.jpeg: the second a gets a-3 instead.
TEST_F(RunNamesTest, ANameTheRulesGiveALaterRowIsNotTakenByANumber) {
  List({"s/a.png", "t/a.png", "s/a-2.png"});
  Expect(Rules("out"), {"out/a.jpeg", "out/a-3.jpeg", "out/a-2.jpeg"});
}

// Beside the sources: a.jpeg is converted in place, whatever its row, and
// a.png's result does not land on it. s/./ is the folder s/ by another
// spelling, so its a-2.jpeg would be the first row's.
TEST_F(RunNamesTest, BesideTheSourcesOnlyARowsOwnSourceIsReplaced) {
  List({"s/a.png", "s/a.jpeg", "s/./a.bmp", "s/b.jpeg"});
  RunNamingRules rules = Rules("unused");
  rules.besideSource = true;
  Expect(rules, {"s/a-2.jpeg", "s/a.jpeg", "s/./a-3.jpeg", "s/b.jpeg"});
}

// A source in the save folder is its own copy; its thumbnail under the
// same name would replace the picture the page links.
TEST_F(RunNamesTest, CatalogThumbnailNeverTakesTheLinkedPicturesName) {
  List({"out/cat.jpeg", "src/cat.jpeg"});
  RunNamingRules rules = CatalogRules("out");
  rules.addedText.Empty();
  Expect(rules, {"out/cat-2.jpeg", "out/cat-4.jpeg"}, {"out/cat.jpeg", "out/cat-3.jpeg"});
}

// A copy named like another row's thumbnail.
TEST_F(RunNamesTest, CopiesAndThumbnailsShareOneSetOfNames) {
  List({"src/a.jpg", "src/a@.jpeg"});
  Expect(CatalogRules("out"), {"out/a@.jpeg", "out/a@@.jpeg"}, {"out/a.jpg", "out/a@-2.jpeg"});
}

// A name in the save folder that is a link to a listed source is that
// source: no result is written through it.
TEST_F(RunNamesTest, ALinkToAListedSourceIsThatSource) {
  List({"src/x.bmp", "src/y.bmp"});
  std::filesystem::create_directories(m_scratch.Path() + "/out");
  ASSERT_EQ(::link((m_scratch.Path() + "/src/y.bmp").c_str(), (m_scratch.Path() + "/out/x.jpeg").c_str()), 0);
  std::filesystem::create_symlink(m_scratch.Path() + "/src/y.bmp", m_scratch.Path() + "/out/x-2.jpeg");
  Expect(Rules("out"), {"out/x-3.jpeg", "out/y.jpeg"});
}

TEST_F(RunNamesTest, TitlesWithDotsAndAnEmptyList) {
  Expect(Rules("out"), {});
  List({"s/a.b.pcx", "t/a.b.bmp"});
  Expect(CatalogRules("out"), {"out/a.b@.jpeg", "out/a.b-2@.jpeg"}, {"out/a.b.pcx", "out/a.b.bmp"});
}
}  // namespace

namespace {
// Files of the user's in the save folder (a picture the catalog no longer
// claims) keep their names: a thumbnail or copy that wants one gets the
// next free number. A listed source there is still its own copy.
TEST_F(RunNamesTest, AFileOfTheUsersKeepsItsName) {
  List({"out/own.jpg", "card/DSC1.jpg", "card/th.jpg"});
  for (const char* name : {"out/DSC1.jpg", "out/DSC1@.jpeg", "out/th-2@.jpeg"}) {
    WriteTestPicture(m_scratch.Path() + "/out", std::filesystem::path(name).filename().c_str(), 4, 4);
  }
  WriteTestPicture(m_scratch.Path() + "/out", "th@.jpeg", 4, 4);  // the catalog's own
  // The names are the same when the file system is asked ahead on threads.
  for (const int jobs : {1, 4}) {
    SCOPED_TRACE("jobs " + std::to_string(jobs));
    RunNamingRules rules = CatalogRules("out");
    rules.jobs = jobs;
    std::mutex mutex;
    std::vector<std::string> asked;
    rules.isUsersFile = [&](const CString& path, const CString&) {
      const std::lock_guard<std::mutex> lock(mutex);
      asked.push_back(Relative(path));
      return std::filesystem::exists(path.Str()) && Relative(path) != "out/th@.jpeg";
    };
    Expect(rules, {"out/own@.jpeg", "out/DSC1-2@.jpeg", "out/th@.jpeg"},
           {"out/own.jpg", "out/DSC1-2.jpg", "out/th.jpg"});
    // Never asked of a listed source's name.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "out/own.jpg"), 0);
  }
}

// Many pictures of one name from many cards: numbered in list order past
// the numbers taken, a file of the user's among them kept.
TEST_F(RunNamesTest, ManyPicturesOfOneNameTakeTheNextNumbersInOrder) {
  std::vector<std::string> paths;
  for (int card = 0; card < 60; ++card) paths.push_back("card" + std::to_string(card) + "/IMG.jpg");
  List(paths);
  std::filesystem::create_directories(m_scratch.Path() + "/out");
  WriteTestPicture(m_scratch.Path() + "/out", "IMG-5@.jpeg", 4, 4);  // the user's
  RunNamingRules rules = CatalogRules("out");
  std::map<std::string, int> asked;
  rules.isUsersFile = [&](const CString& path, const CString&) {
    ++asked[Relative(path)];
    return std::filesystem::exists(path.Str());
  };
  std::vector<std::string> results;
  std::vector<std::string> copies;
  for (int row = 0; row < 60; ++row) {
    const int number = row == 0 ? 1 : row + (row >= 4 ? 2 : 1);  // -5@ is the user's
    const std::string suffix = number == 1 ? "" : "-" + std::to_string(number);
    results.push_back("out/IMG" + suffix + "@.jpeg");
    copies.push_back("out/IMG" + (row == 0 ? std::string() : "-" + std::to_string(row + 1)) + ".jpg");
  }
  Expect(rules, results, copies);
  // The user's file is asked of each row after it (it may be free for
  // another source), every other name once.
  asked.clear();
  NameRunFiles(m_list, rules);
  for (const auto& [path, times] : asked) EXPECT_EQ(times, path == "out/IMG-5@.jpeg" ? 56 : 1) << path;
}
}  // namespace

namespace {
std::string Repeated(const char* piece, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

// A derived name longer than a folder holds (255 bytes of UTF-8) is cut at
// a character boundary and given a digest of the whole name; one that fits
// is left as it is.
TEST(FittedFileName, NamesPast255BytesAreCutAtACharacterAndGivenADigest) {
  const std::string kanji = Repeated("画", 84);  // 168 bytes here, 252 as UTF-8
  // Characters Shift-JIS cannot hold, carried in their marks.
  const std::string marked = FromNativeName(Repeated(reinterpret_cast<const char*>(u8"한"), 90)).Str();
  // Bytes that start no UTF-8 character: one byte each on disk.
  const std::string stray = FromNativeName(std::string(300, '\xE9')).Str();
  const struct {
    const char* what;
    std::string name;
    bool cut;
    const char* extension;
  } cases[] = {
      {"short", "a@.jpeg", false, ".jpeg"},
      {"255 ASCII bytes", std::string(250, 'a') + ".jpeg", false, ".jpeg"},
      {"256 ASCII bytes", std::string(251, 'a') + ".jpeg", true, ".jpeg"},
      {"kanji viewer page", kanji + "@.jpeg.html", true, ".html"},
      {"kanji copy numbered", kanji + "-2.png", true, ".png"},
      {"marked characters", marked + ".png", true, ".png"},
      {"stray bytes", stray + ".png", true, ".png"},
      {"long extension", "a." + std::string(300, 'x'), true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CString fitted = FittedFileName(CString(c.name.c_str()));
    EXPECT_EQ(FittedFileName(CString(c.name.c_str())), fitted);  // stable
    std::string utf8;
    ASSERT_TRUE(DisplayTextToUtf8(fitted, utf8)) << "a character was split";
    std::string native;
    ASSERT_TRUE(ToNativeName(fitted, native)) << "a mark was split";
    EXPECT_LE(native.size(), 255u);
    if (!c.cut) {
      EXPECT_EQ(fitted.Str(), c.name);
      continue;
    }
    // Within a character of the limit: as much of the name as fits.
    EXPECT_GT(native.size(), 255u - 4u);
    EXPECT_TRUE(std::regex_search(utf8, std::regex(std::string("~[0-9a-f]{8}") + c.extension + "$"))) << utf8;
    EXPECT_EQ(fitted.Str().compare(0, 20, c.name, 0, 20), 0) << "the start of the name is kept";
  }
  // Names that differ only past the cut still differ.
  EXPECT_NE(FittedFileName(CString((kanji + "a@.jpeg.html").c_str())),
            FittedFileName(CString((kanji + "b@.jpeg.html").c_str())));
}
}  // namespace
