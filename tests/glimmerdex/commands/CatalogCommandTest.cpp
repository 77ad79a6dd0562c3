// The make-catalog command end to end: the wizard driven headlessly over
// real pictures of every accepted format, then every link of every page
// checked against the save folder and every thumbnail against the size
// asked for; the failures that end a run; the record kept between runs;
// the same-file cases that must leave the user's files as they were.
#include "glimmerdex/commands/MessageBoxes.h"
#include "glimmerdex/commands/CatalogCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "glimmerdex/engine/CatalogSettings.h"
#include "glimmerdex/commands/MakeCatalogSheet.h"
#include "glimmerdex/engine/ImageFileList.h"
#include "glimmerdex/engine/MakeHtml.h"
#include "glimmerdex/engine/MakeThumbnail.h"
#include "glimmerdex/engine/SettingsSchema.h"
#include "platform/files/FileSystem.h"
#include "platform/ui/MessageBox.h"
#include "tests/support/MetadataFixture.h"
#include "tests/support/RunFixture.h"

namespace {
using Sheet = CMakeCatalogSheet;
using Magnify = CMakeCatalogPageMagnify;
using File = CMakeCatalogPageFile;

// The values of every SRC, HREF and BACKGROUND attribute of a page, with
// character references and percent-encoding undone: the names of the
// files the links reach.
std::vector<std::string> LinkTargets(const std::string& page) {
  std::vector<std::string> targets;
  for (const char* attribute : {"SRC=\"", "HREF=\"", "BACKGROUND=\""}) {
    for (size_t at = page.find(attribute); at != std::string::npos; at = page.find(attribute, at + 1)) {
      const size_t start = at + std::string(attribute).size();
      std::string value = page.substr(start, page.find('"', start) - start);
      for (auto [ref, ch] : {std::pair{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}}) {
        for (size_t r = value.find(ref); r != std::string::npos; r = value.find(ref, r + 1)) {
          value.replace(r, std::string(ref).size(), ch);
        }
      }
      std::string decoded;
      for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '%' && i + 2 < value.size()) {
          decoded += static_cast<char>(std::stoi(value.substr(i + 1, 2), nullptr, 16));
          i += 2;
        } else {
          decoded += value[i];
        }
      }
      targets.push_back(decoded);
    }
  }
  return targets;
}

std::string ReadText(const CString& path) {
  const std::vector<unsigned char> bytes = ReadBytes(ToUtf8ForTest(path));
  return std::string(bytes.begin(), bytes.end());
}

class CatalogCommandTest : public RunTest {
 protected:
  // The pictures of every accepted format, sizes divisible by 4, and one
  // whose name holds characters that mean something in a link.
  void MakeSources(const std::string& folder, int count) {
    const char* extensions[] = {"bmp", "png", "jpg", "jpeg", "ppm", "pgm", "pbm", "tif", "pcx"};
    for (int i = 0; i < count; ++i) {
      const std::string name = "pic" + std::to_string(i) + "." + extensions[i % 9];
      const int width = 40 + 8 * i;
      const int height = 32 + 4 * (i % 7);
      ASSERT_TRUE(m_list.AddFile(MakePicture(folder, name.c_str(), width, height)));
    }
    ASSERT_TRUE(m_list.AddFile(MakePicture(folder, "x&y #1%.bmp", 64, 64)));
  }
  // Runs the command with the wizard's script.
  void Run(std::function<void(CWindowDriver&)> script) {
    m_host.QueueDialog(std::move(script));
    m_command.Run(nullptr, &m_list);
  }
  // Checks every link of every page: the file must be in the save folder.
  void ExpectEveryLinkReachesAFile(const CString& saveFolder, int pages) {
    int links = 0;
    for (int page = 1; page <= pages; ++page) {
      const CString path = saveFolder + "index" + std::to_string(page).c_str() + ".html";
      ASSERT_TRUE(FileExists(path)) << ToUtf8ForTest(path);
      for (const std::string& target : LinkTargets(ReadText(path))) {
        ++links;
        EXPECT_TRUE(FileExists(saveFolder + CString(target))) << target;
      }
    }
    EXPECT_GT(links, 2 * m_list.GetEntryCount());
    EXPECT_FALSE(FileExists(saveFolder + "index" + std::to_string(pages + 1).c_str() + ".html"));
  }

  CCatalogCommand m_command;
  CImageFileList m_list;
};

// The desktop's every run clears what the catalog it runs again no longer
// writes: the dropped pictures' thumbnails and copies, the pages past the
// new last one; the pictures themselves stay.
TEST_F(CatalogCommandTest, RunOverAShorterListRemovesWhatItNoLongerWrites) {
  const std::string src = Folder("src");
  MakeSources(src, 27);
  const std::string out = Folder("catalog");
  const CString save = CString(out.c_str()) + "/";
  Run([&](CWindowDriver& sheet) {
    sheet.SelectTab(Sheet::TabFile);
    sheet.Page().Type(File::kIdSaveDirectory, out.c_str());
    sheet.Page().Click(File::kIdCopySource);
    sheet.Ok();
  });
  ExpectEveryLinkReachesAFile(save, 2);
  std::vector<CString> dropped;
  std::vector<CString> sources;
  for (int row = 3; row < m_list.GetEntryCount(); ++row) {
    dropped.push_back(m_list.GetEntry(row)->thumbnail->path);
    dropped.push_back(save + m_list.GetEntry(row)->fileName);
    sources.push_back(m_list.GetEntry(row)->path);
  }
  std::vector<CString> kept;
  for (int row = 0; row < 3; ++row) kept.push_back(m_list.GetEntry(row)->path);
  m_list.RemoveAll();
  for (const CString& path : kept) ASSERT_TRUE(m_list.AddFile(path));
  m_host.ClearBoxes();
  Run([&](CWindowDriver& sheet) { sheet.Ok(); });
  for (const std::string& target : LinkTargets(ReadText(save + "index1.html"))) {
    EXPECT_TRUE(FileExists(save + CString(target))) << target;
  }
  for (const CString& path : dropped) EXPECT_FALSE(FileExists(path)) << ToUtf8ForTest(path);
  for (const CString& path : sources) EXPECT_TRUE(FileExists(path)) << ToUtf8ForTest(path);
  EXPECT_FALSE(FileExists(save + "index2.html"));
}

// 28 pictures at 5 x 5 give two pages; the first run goes by ratio 1/4
// with copies of the sources, the second starts from the first's choices
// and goes by a box of 48 x 36.
TEST_F(CatalogCommandTest, CatalogOfEveryFormatLinksOnlyFilesOfTheSaveFolder) {
  const std::string src = Folder("src");
  MakeSources(src, 27);
  const std::string out = m_scratch.Path() + "/catalog";
  const CString save = CString(out.c_str()) + "/";
  m_host.QueueAnswer(IDYES);  // create the save folder
  Run([&](CWindowDriver& sheet) {
    sheet.Page().Type(Magnify::kIdDenominator, "4");
    sheet.SelectTab(Sheet::TabFile);
    sheet.Page().Type(File::kIdSaveDirectory, out.c_str());
    sheet.Page().Click(File::kIdCopySource);
    sheet.Ok();
  });
  // The folder's question, then the offer to open the first page.
  ASSERT_EQ(m_host.Boxes().size(), 2u) << ToUtf8ForTest(m_host.Boxes().back().text);
  EXPECT_EQ(m_host.Boxes()[1].text, "カタログをブラウザで開きますか？");
  EXPECT_EQ(m_host.ShellOpens(), std::vector<CString>{save + "index1.html"});
  EXPECT_EQ(m_command.Settings()->saveDirectory, save);
  ExpectEveryLinkReachesAFile(save, 2);
  for (int row = 0; row < m_list.GetEntryCount(); ++row) {
    const CImageFile& entry = *m_list.GetEntry(row);
    SCOPED_TRACE(ToUtf8ForTest(entry.fileName));
    ASSERT_NE(entry.thumbnail, nullptr);
    EXPECT_EQ(PictureSize(entry.thumbnail->path), CSize(entry.size.cx / 4, entry.size.cy / 4));
    EXPECT_EQ(entry.thumbnail->directory, save);
    EXPECT_TRUE(FileExists(entry.path));
  }

  m_host.ClearBoxes();
  Run([&](CWindowDriver& sheet) {
    CWindowDriver page = sheet.Page();
    EXPECT_EQ(page.Text(Magnify::kIdDenominator), "4");
    page.Click(Magnify::kIdBySize);
    page.Type(Magnify::kIdWidth, "48");
    page.Type(Magnify::kIdHeight, "36");
    sheet.Ok();
  });
  ASSERT_EQ(m_host.Boxes().size(), 1u);  // the offer to open the catalog
  ExpectEveryLinkReachesAFile(save, 2);
  for (int row = 0; row < m_list.GetEntryCount(); ++row) {
    EXPECT_EQ(PictureSize(m_list.GetEntry(row)->thumbnail->path), CSize(48, 36));
  }
}

TEST_F(CatalogCommandTest, CancelInTheWizardWritesNothing) {
  MakeSources(Folder("src"), 2);
  const std::string out = m_scratch.Path() + "/never";
  Run([&](CWindowDriver& sheet) {
    sheet.SelectTab(Sheet::TabFile);
    sheet.Page().Type(File::kIdSaveDirectory, out.c_str());
    sheet.Cancel();
  });
  EXPECT_FALSE(IsDirectory(CString(out.c_str())));
  EXPECT_TRUE(m_host.Boxes().empty());
  EXPECT_EQ(m_list.GetEntry(0)->thumbnail, nullptr);
}

// Each failure that ends the run is one box with its text; nothing of the
// catalog is written.
TEST_F(CatalogCommandTest, FailuresThatEndTheRunAreShown) {
  struct Case {
    const char* what;
    std::string saveDirectory;
    int cancelAtPump;  // 0: none
    CString shown;
  };
  const Case cases[] = {
      {"empty save folder", "", 0, "保存するディレクトリが設定されていません。"},
      {"a file above the folder", m_scratch.Path() + "/notes.txt/sub", 0,
       "保存するディレクトリに指定されていた " + CString((m_scratch.Path() + "/notes.txt/sub").c_str()) +
           " は作成できません。\n" + CString((m_scratch.Path() + "/notes.txt").c_str()) +
           " はファイルで、ディレクトリではありません。"},
      {"cancel in the progress window", m_scratch.Path() + "/out", 2, "縮小画像の作成が中止されました。"},
  };
  MakeSources(Folder("src"), 3);
  WriteBytes(m_scratch.Path() + "/notes.txt", {'n'});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_host.ClearBoxes();
    CCatalogCommand command;
    m_host.QueueAnswer(IDYES);
    if (c.cancelAtPump) {
      m_host.AtPump(m_host.PumpCount() + c.cancelAtPump, [this] { m_host.PostKey(*CWnd::GetFocus(), VK_ESCAPE); });
    }
    m_host.QueueDialog([&](CWindowDriver& sheet) {
      // OK from the first page: the file page's own check does not run.
      sheet.SelectTab(Sheet::TabFile);
      sheet.Page().Type(File::kIdSaveDirectory, c.saveDirectory.c_str());
      sheet.SelectTab(Sheet::TabMagnify);
      sheet.Ok();
    });
    command.Run(nullptr, &m_list);
    const std::vector<CString> texts = BoxTexts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), c.shown);
    EXPECT_EQ(m_host.Boxes().back().flags & MB_TYPEMASK, MB_OK);
    if (!c.saveDirectory.empty()) {
      EXPECT_FALSE(FileExists(CString(c.saveDirectory.c_str()) + "/index1.html"));
    }
    if (c.cancelAtPump) {
      // The manifest was written again after the cancel: whole, and every
      // file it lists is there (none of a row not made).
      const std::vector<unsigned char> bytes = ReadBytes(c.saveDirectory + "/glimmerdex-catalog.txt");
      const std::string manifest(bytes.begin(), bytes.end());
      EXPECT_NE(manifest.find("\r\nEnd="), std::string::npos) << manifest;
      EXPECT_EQ(manifest.find("started="), std::string::npos) << manifest;
      for (size_t at = 0, end = 0; (end = manifest.find("\r\n", at)) != std::string::npos; at = end + 2) {
        const std::string line = manifest.substr(at, end - at);
        const size_t kind = line.find('\t');
        if (kind == std::string::npos) continue;  // the header, the version, the count
        std::string path = line.substr(kind + 1, line.find('\t', kind + 1) - kind - 1);
        for (size_t escape = path.find("%25"); escape != std::string::npos; escape = path.find("%25", escape + 1)) {
          path.replace(escape, 3, "%");
        }
        EXPECT_TRUE(std::filesystem::exists(c.saveDirectory + "/" + path)) << manifest;
      }
    }
  }
}

// A record that cannot make a catalog (from a style file, say) is refused
// before the save folder is asked about or made.
TEST_F(CatalogCommandTest, RecordIsRefusedBeforeTheSaveFolderIsMade) {
  const std::string missing = m_scratch.Path() + "/new";
  const struct {
    const char* what;
    unsigned columns;
    unsigned rows;
    const char* pageName;
    const char* addedText;
  } cases[] = {
      {"zero columns", 0, 5, "index", "@"},
      {"zero rows", 5, 0, "index", "@"},
      {"page name with a separator", 5, 5, "a/index", "@"},
      {"added text with a separator", 5, 5, "index", "../@"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CatalogSettings settings;
    settings.saveDirectory = CString(missing.c_str());
    settings.columnsPerPage = c.columns;
    settings.rowsPerPage = c.rows;
    settings.htmlFileTitle = c.pageName;
    settings.addedText = c.addedText;
    CMakeThumbnail maker;
    CMakeHtml html(BoxMessages());
    m_host.QueueAnswer(IDYES);
    EXPECT_THROW(PrepareCatalogRun(settings, maker, html), CString);
    EXPECT_TRUE(m_host.Boxes().empty());
    EXPECT_FALSE(FileExists(CString(missing.c_str())));
  }
}

// A setting the schema marks as changing the thumbnails changes what an
// update run compares, so that a thumbnail made otherwise is made again; no
// other setting does, so that a thumbnail is kept across them.
TEST_F(CatalogCommandTest, ThumbnailFingerprintChangesWithTheSettingsThatChangeThumbnails) {
  const CString folder(Folder("out").c_str());
  auto fingerprint = [&](CatalogSettings settings) {
    settings.saveDirectory = folder;
    CMakeThumbnail maker;
    CMakeHtml html(BoxMessages());
    PrepareCatalogRun(settings, maker, html);
    return maker.ThumbnailSettings();
  };
  const CatalogSettings defaults;
  const std::string before = fingerprint(defaults);
  for (const SettingRow<CatalogSettings>& row : CatalogSettingsSchema().rows) {
    if (row.kind == SettingKind::Path) continue;  // the save folder, set above
    SCOPED_TRACE(row.name);
    CatalogSettings changed = defaults;
    if (const auto* text = std::get_if<CString CatalogSettings::*>(&row.member)) {
      changed.**text += "x";
    } else {
      const long long value = NumberOf(defaults, row.member);
      SetNumber(changed, row.member, value < row.max ? value + 1 : value - 1);
    }
    EXPECT_EQ(fingerprint(changed) != before, row.thumbnails != ThumbnailEffect::None);
  }
}

TEST_F(CatalogCommandTest, PageNameLosesItsExtensionInTheRecord) {
  MakeSources(Folder("src"), 1);
  const std::string out = Folder("out");
  Run([&](CWindowDriver& sheet) {
    sheet.SelectTab(Sheet::TabFile);
    sheet.Page().Type(File::kIdSaveDirectory, out.c_str());
    sheet.Page().Type(File::kIdHtmlFileTitle, "Photos.HTML");
    sheet.Ok();
  });
  EXPECT_EQ(m_command.Settings()->htmlFileTitle, "Photos");
  EXPECT_TRUE(FileExists(CString(out.c_str()) + "/Photos1.html"));
}

// Sources and the background already in the save folder, with copy and
// delete on: nothing is copied onto itself, nothing is asked, nothing is
// deleted, and every link still reaches its file.
TEST_F(CatalogCommandTest, FilesAlreadyInTheSaveFolderStayIntact) {
  const std::string out = Folder("out");
  MakeSources(out, 4);
  const CString background = MakePicture(out, "back.jpg", 16, 16);
  std::vector<std::vector<unsigned char>> before;
  for (int row = 0; row < m_list.GetEntryCount(); ++row) {
    before.push_back(ReadBytes(ToUtf8ForTest(m_list.GetEntry(row)->path)));
  }
  const std::vector<unsigned char> backgroundBefore = ReadBytes(ToUtf8ForTest(background));
  Run([&](CWindowDriver& sheet) {
    sheet.SelectTab(Sheet::TabBody);
    sheet.Page().Type(CMakeCatalogPageBody::kIdBackgroundImage, background);
    sheet.SelectTab(Sheet::TabFile);
    sheet.Page().Type(File::kIdSaveDirectory, out.c_str());
    sheet.Page().Click(File::kIdCopySource);
    sheet.Page().Click(File::kIdDeleteSource);
    sheet.Ok();
  });
  // Only the offer to open the catalog.
  ASSERT_EQ(m_host.Boxes().size(), 1u) << ToUtf8ForTest(m_host.Boxes()[0].text);
  EXPECT_EQ(m_host.Boxes()[0].text, "カタログをブラウザで開きますか？");
  for (int row = 0; row < m_list.GetEntryCount(); ++row) {
    EXPECT_EQ(ReadBytes(ToUtf8ForTest(m_list.GetEntry(row)->path)), before[static_cast<size_t>(row)]) << row;
  }
  EXPECT_EQ(ReadBytes(ToUtf8ForTest(background)), backgroundBefore);
  ExpectEveryLinkReachesAFile(CString(out.c_str()) + "/", 1);
}

// Two pictures of one name from different folders, copied: each cell shows
// its own thumbnail and links its own copy.
TEST_F(CatalogCommandTest, PicturesOfOneNameFromTwoFoldersKeepTheirOwnCells) {
  const CString first = MakePicture(Folder("sub1"), "same.jpg", 80, 40);
  const CString second = MakePicture(Folder("sub2"), "same.jpg", 40, 80);
  ASSERT_TRUE(m_list.AddFile(first));
  ASSERT_TRUE(m_list.AddFile(second));
  const std::string out = Folder("out");
  Run([&](CWindowDriver& sheet) {
    sheet.SelectTab(Sheet::TabFile);
    sheet.Page().Type(File::kIdSaveDirectory, out.c_str());
    sheet.Page().Click(File::kIdCopySource);
    sheet.Ok();
  });
  // Only the closing question, no message.
  ASSERT_EQ(m_host.Boxes().size(), 1u) << ToUtf8ForTest(m_host.Boxes()[0].text);
  EXPECT_EQ(m_host.Boxes()[0].text, "カタログをブラウザで開きますか？");
  const CString save = CString(out.c_str()) + "/";
  const std::string page = ReadText(save + "index1.html");
  EXPECT_NE(page.find("<A HREF=\"same.jpg\"><IMG SRC=\"same@.jpeg\" WIDTH=16 HEIGHT=8"), std::string::npos) << page;
  EXPECT_NE(page.find("<A HREF=\"same-2.jpg\"><IMG SRC=\"same-2@.jpeg\" WIDTH=8 HEIGHT=16"), std::string::npos);
  EXPECT_EQ(ReadBytes(ToUtf8ForTest(save + "same.jpg")), ReadBytes(ToUtf8ForTest(first)));
  EXPECT_EQ(ReadBytes(ToUtf8ForTest(save + "same-2.jpg")), ReadBytes(ToUtf8ForTest(second)));
}

// The record's date order orders the catalog (the rows are named in it);
// the list keeps its own order.
TEST_F(CatalogCommandTest, DateOrderOfTheRecordOrdersTheCatalogNotTheList) {
  const std::string src = Folder("src");
  ASSERT_TRUE(m_list.AddFile(MakePicture(src, "undated.bmp", 8, 8)));
  for (const auto& [name, date] : {std::pair{"late.jpg", "2024:06:01 00:00:00"}, {"early.jpg", "2019:01:01 00:00:00"}}) {
    PhotoTags tags;
    tags.exif = {{"Exif.Photo.DateTimeOriginal", date}};
    WriteBytes(src + "/" + name, JpegWithMetadata(tags));
    ASSERT_TRUE(m_list.AddFile((src + "/" + name).c_str()));
  }
  const std::string out = m_scratch.Path() + "/catalog";
  m_host.QueueAnswer(IDYES);  // create the save folder
  Run([&](CWindowDriver& sheet) {
    sheet.SelectTab(Sheet::TabFile);
    sheet.Page().Type(File::kIdSaveDirectory, out.c_str());
    sheet.Ok();
  });
  auto positions = [&] {
    const std::string page = ReadText(CString(out.c_str()) + "/index1.html");
    return std::vector<size_t>{page.find("SRC=\"early"), page.find("SRC=\"late"), page.find("SRC=\"undated")};
  };
  std::vector<size_t> at = positions();
  EXPECT_TRUE(at[2] < at[1] && at[1] < at[0]);  // the list's order
  m_command.Settings()->sortOrder = 1;
  Run([&](CWindowDriver& sheet) { sheet.Ok(); });
  at = positions();
  EXPECT_TRUE(at[0] < at[1] && at[1] < at[2]) << at[0] << " " << at[1] << " " << at[2];
  EXPECT_EQ(m_list.GetEntry(0)->fileName, CString("undated.bmp"));
}

TEST_F(CatalogCommandTest, ProgramWideCommandKeepsOneRecord) {
  MakeSources(Folder("src"), 1);
  const std::string out = Folder("out");
  m_host.QueueDialog([&](CWindowDriver& sheet) {
    sheet.SelectTab(Sheet::TabFile);
    sheet.Page().Type(File::kIdSaveDirectory, out.c_str());
    sheet.Page().Type(File::kIdHtmlFileTitle, "kept");
    sheet.SelectTab(Sheet::TabMagnify);  // takes the file page over
    sheet.Cancel();
  });
  RunMakeCatalogCommand(nullptr, &m_list);
  m_host.QueueDialog([&](CWindowDriver& sheet) {
    sheet.SelectTab(Sheet::TabFile);
    EXPECT_EQ(sheet.Page().Text(File::kIdSaveDirectory), CString(out.c_str()));
    EXPECT_EQ(sheet.Page().Text(File::kIdHtmlFileTitle), "kept");
    sheet.Cancel();
  });
  RunMakeCatalogCommand(nullptr, &m_list);
  EXPECT_EQ(m_host.Dialogs().size(), 2u);
}
}  // namespace
