// catalog [options] PATH...: the desktop program's catalog run without a
// window. The settings record starts at its defaults, takes a style file
// (--style) and then the options given; the same thumbnail maker and page
// writer as the desktop program write the same bytes. Prints the path of
// the first page.
#include <CLI/CLI.hpp>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "glimmerdex/commands/CatalogCommand.h"
#include "glimmerdex/engine/CatalogSettings.h"
#include "glimmerdex/engine/GxStyleFile.h"
#include "glimmerdex/engine/MakeHtml.h"
#include "glimmerdex/engine/MakeThumbnail.h"
#include "glimmerdex/cli/CatalogList.h"
#include "glimmerdex/cli/CatalogRun.h"
#include "glimmerdex/cli/CliOptions.h"
#include "glimmerdex/cli/Commands.h"
#include "glimmerdex/cli/Terminal.h"
#include "glimmerdex/engine/ImageFileList.h"
#include "platform/files/NativeName.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/ui/MessageBox.h"

namespace {
const char kNoPictures[] = "カタログにする画像がありません。";
const char kNoMemory[] = "メモリが足りません。";
const char kDeletionLeftOff[] =
    "スタイルファイルは元ファイルの削除を指定していますが、--delete-sources がないので削除しません。";
const char kDeleteNeedsCopy[] =
    "--delete-sources は --copy-sources と一緒にしか使えません（ページは保存先にコピーした画像にリンクします）。";

struct CatalogArguments {
  std::vector<std::string> paths;
  std::string style;
  std::string saveStyle;
  std::string output;
  unsigned columns = 0;
  unsigned rows = 0;
  std::string size;
  std::string ratio;
  bool keepAspect = false;
  std::string format;
  unsigned quality = 0;
  std::string addedText;
  std::string addedTextAt;
  std::string title;
  std::string pageName;
  std::string design;
  std::string pager;
  bool copySources = false;
  bool update = false;
  bool autoOrient = false;
  bool deleteSources = false;
  bool yes = false;
  bool no = false;
  bool quiet = false;
  int jobs = 1;
  std::string memory;

  // The options that were given, by name; only those change the record.
  std::map<std::string, CLI::Option*> given;
  bool Given(const std::string& name) const {
    const auto it = given.find(name);
    return it != given.end() && it->second->count() > 0;
  }
};

// The options given on top of the record; false after saying why.
bool ApplyOptions(const CatalogArguments& a, CatalogSettings& s) {
  if (a.Given("--output") && !PathFromArgument(a.output, s.saveDirectory)) return false;
  if (a.Given("--columns")) s.columnsPerPage = a.columns;
  if (a.Given("--rows")) s.rowsPerPage = a.rows;
  if (a.Given("--size")) {
    s.sizeMode = 0;
    ParsePair(a.size, 'x', s.thumbWidth, s.thumbHeight);
  }
  if (a.Given("--ratio")) {
    s.sizeMode = 1;
    ParsePair(a.ratio, '/', s.ratioNumerator, s.ratioDenominator);
  }
  if (a.Given("--keep-aspect")) s.keepAspect = a.keepAspect ? 1 : 0;
  if (a.Given("--format")) s.thumbFormat = a.format == "jpg" ? 2 : IndexOf(a.format, {"bmp", "png", "jpeg"});
  if (a.Given("--quality")) s.quality = a.quality;
  if (a.Given("--added-text") && !TextFromArgument(a.addedText, s.addedText)) return false;
  if (a.Given("--added-text-at")) s.addedTextAtEnd = a.addedTextAt == "end" ? 1 : 0;
  if (a.Given("--title") && !TextFromArgument(a.title, s.pageTitle)) return false;
  if (a.Given("--page-name") && !TextFromArgument(a.pageName, s.htmlFileTitle)) return false;
  if (a.Given("--design")) s.designType = IndexOf(a.design, {"simple", "table", "modern"});
  if (a.Given("--pager")) s.pagerKind = IndexOf(a.pager, {"text", "images", "numbers"});
  if (a.Given("--copy-sources")) s.copySource = a.copySources ? 1 : 0;
  if (a.Given("--auto-orient")) s.autoOrient = a.autoOrient ? 1 : 0;
  // Sources are deleted only when the command line says so; a style file
  // alone never deletes them.
  if (s.deleteSource == 1 && !a.deleteSources) PrintLine(stderr, kDeletionLeftOff);
  s.deleteSource = a.deleteSources ? 1 : 0;
  // The pages link the copies; without them they would link the deleted
  // files.
  if (s.deleteSource == 1 && s.copySource != 1) {
    PrintLine(stderr, kDeleteNeedsCopy);
    return false;
  }
  return true;
}

// The record: the defaults, then the style file, then the options.
bool BuildSettings(const CatalogArguments& a, CatalogSettings& settings) {
  CGxStyleFile styleFile;
  styleFile.SetSettings(&settings);
  if (!a.style.empty()) {
    CString path;
    if (!PathFromArgument(a.style, path)) return false;
    try {
      styleFile.LoadFrom(path);
    } catch (const CString& text) {
      AfxMessageBox(text, MB_OK);
      return false;
    }
  }
  if (!ApplyOptions(a, settings)) return false;
  if (a.saveStyle.empty()) return true;
  CString path;
  if (!PathFromArgument(a.saveStyle, path)) return false;
  try {
    styleFile.SaveTo(path);
  } catch (const CString& text) {
    AfxMessageBox(text, MB_OK);
    return false;
  }
  return true;
}

int PageCount(const CatalogSettings& s, int rows) {
  const unsigned long long perPage = static_cast<unsigned long long>(s.columnsPerPage) * s.rowsPerPage;
  if (perPage == 0) return 0;
  return static_cast<int>((static_cast<unsigned long long>(rows) + perPage - 1) / perPage);
}

int RunCatalog(const CatalogArguments& a, CHeadlessHost& host) {
  SetAnswers(host, a.yes, a.no);
  CatalogSettings settings;
  if (!BuildSettings(a, settings)) return kExitStopped;

  CImageFileList list;
  // A save folder below a folder of the list holds the catalog, none of
  // its pictures.
  const bool allAdded = AddArgumentsToList(list, a.paths, settings.saveDirectory);
  if (list.GetEntryCount() == 0) {
    AfxMessageBox(kNoPictures, MB_OK);
    return kExitStopped;
  }

  const CatalogRunOptions options = CommandLineRunOptions(a.jobs, a.memory, a.quiet, a.yes);
  CMakeThumbnail maker;
  CMakeHtml html;
  // What is refused before the first row (the save folder's question
  // answered No, a folder that cannot be made, settings the pages cannot
  // take) makes nothing.
  try {
    PrepareCatalogRun(settings, maker, html);
  } catch (const CString& text) {
    AfxMessageBox(text, MB_OK);
    return kExitStopped;
  }
  int failed = 0;
  try {
    maker.update = a.update;
    if (!a.saveStyle.empty()) PathFromArgument(a.saveStyle, html.styleFile);
    StopRunOnInterrupt();
    failed = MakeCatalogThumbnails(maker, list, host, options);
    html.Make(&list, &maker.Names());
    failed += html.FailedCopies();
    const int pages = PageCount(settings, list.GetEntryCount());
    if (pages > 0) PrintLine(stdout, settings.saveDirectory + html.PageName(1, pages));
  } catch (const CString& text) {
    AfxMessageBox(text, MB_OK);
    return RunInterrupted() ? kExitStopped : kExitSomeFailed;
  } catch (const std::bad_alloc&) {
    AfxMessageBox(kNoMemory, MB_OK);
    return kExitSomeFailed;
  }
  return failed == 0 && allAdded ? kExitDone : kExitSomeFailed;
}

int DefaultJobs() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : static_cast<int>(cores);
}
}  // namespace

void RegisterCatalogCommand(CLI::App& app, CliContext& context) {
  CLI::App* catalog = app.add_subcommand(
      "catalog",
      "Make thumbnails and HTML pages of pictures (files, or folders with their sub-folders). The pages link each "
      "picture where it lies, by its path from the save folder; pictures are copied into the save folder only with "
      "--copy-sources.");
  auto a = std::make_shared<CatalogArguments>();
  a->jobs = DefaultJobs();
  auto& given = a->given;
  // The defaults the help shows are those of a fresh record.
  const CatalogSettings d;
  const char* const formats[] = {"bmp", "png", "jpeg"};
  const char* const designs[] = {"simple", "table", "modern"};
  const char* const pagers[] = {"text", "images", "numbers"};
  auto member = [](const char* const* names, int count, int value) {
    return value >= 0 && value < count ? std::string(names[value]) : std::string("?");
  };
  catalog->add_option("PATH", a->paths, "Picture files and folders, in catalog order")->required();
  catalog->add_option("--style", a->style, "Load this style file (.gxs) before the other options")
      ->check(CLI::ExistingFile);
  catalog->add_option("--save-style", a->saveStyle, "Write the resulting settings to this style file");
  given["--output"] = catalog->add_option("-o,--output", a->output,
                                          "Save folder for pages, thumbnails and copies (default " +
                                              ToTerminal(d.saveDirectory) + ")");
  given["--columns"] = catalog->add_option("--columns", a->columns,
                                           "Thumbnails per row (1-999, default " + std::to_string(d.columnsPerPage) + ")")
                           ->check(CLI::Range(1u, 999u));
  given["--rows"] =
      catalog->add_option("--rows", a->rows, "Rows per page (1-999, default " + std::to_string(d.rowsPerPage) + ")")
          ->check(CLI::Range(1u, 999u));
  CLI::Option* size = given["--size"] =
      catalog->add_option("--size", a->size, "Thumbnails fitted to a box of WxH pixels instead of the ratio")
          ->check(PairValidator('x', "WxH"));
  CLI::Option* ratio = given["--ratio"] =
      catalog->add_option("--ratio", a->ratio,
                          "Thumbnails reduced by the ratio N/D (default " + std::to_string(d.ratioNumerator) + "/" +
                              std::to_string(d.ratioDenominator) + ")")
          ->check(PairValidator('/', "N/D"));
  size->excludes(ratio);
  given["--keep-aspect"] =
      catalog->add_flag("--keep-aspect,!--no-keep-aspect", a->keepAspect, "Keep the proportions in the box (--size)");
  given["--format"] = catalog->add_option("--format", a->format,
                                          "Thumbnail format (default " + member(formats, 3, d.thumbFormat) + ")")
                          ->check(CLI::IsMember({"bmp", "png", "jpeg", "jpg"}));
  given["--quality"] =
      catalog->add_option("--quality", a->quality, "JPEG quality (1-100, default " + std::to_string(d.quality) + ")")
          ->check(CLI::Range(1u, 100u));
  given["--added-text"] = catalog->add_option("--added-text", a->addedText,
                                              "Text added to each thumbnail's name (default " +
                                                  ToTerminal(d.addedText) + ")");
  given["--added-text-at"] = catalog->add_option("--added-text-at", a->addedTextAt,
                                                 std::string("Where the added text goes (default ") +
                                                     (d.addedTextAtEnd != 0 ? "end" : "start") + ")")
                                 ->check(CLI::IsMember({"start", "end"}));
  given["--title"] = catalog->add_option("--title", a->title, "Page title");
  given["--page-name"] = catalog->add_option("--page-name", a->pageName, "Base name of the pages (default " + ToTerminal(d.htmlFileTitle) + ")");
  given["--design"] =
      catalog->add_option("--design", a->design,
                             "Page design: table, simple (HTML 3.2, Shift-JIS) or modern (HTML5, UTF-8, viewer pages) "
                             "(default " + member(designs, 3, d.designType) + ")")
          ->check(CLI::IsMember({"table", "simple", "modern"}));
  given["--pager"] = catalog->add_option("--pager", a->pager,
                                         "Pager between the pages (default " + member(pagers, 3, d.pagerKind) + ")")
                         ->check(CLI::IsMember({"text", "images", "numbers"}));
  given["--copy-sources"] =
      catalog->add_flag("--copy-sources,!--no-copy-sources", a->copySources,
                        "Copy every picture into the save folder and link the copy (default: no copies; each page "
                        "links the picture where it lies)");
  given["--auto-orient"] =
      catalog->add_flag("--auto-orient,!--no-auto-orient", a->autoOrient,
                        "Turn each picture to the orientation its file stores (JPEG and WebP EXIF, TIFF, JPEG XL) "
                        "before its thumbnail is made (default off)");
  catalog->add_flag("--delete-sources", a->deleteSources,
                    "Delete each picture once its copy is in the save folder (needs --copy-sources); a style "
                    "file's deletion is used only with this option");
  catalog->add_flag("--update", a->update,
                    "Keep each thumbnail and copy the save folder's last catalog made with these settings from the "
                    "picture as it is now, if unchanged since; only the rest is made (the pages are always written)");
  CLI::Option* yes = catalog->add_flag("-y,--yes", a->yes, "Answer every question Yes");
  CLI::Option* no = catalog->add_flag("-n,--no", a->no, "Answer every question No (the default off a terminal)");
  yes->excludes(no);
  catalog->add_flag("-q,--quiet", a->quiet, "No progress line");
  catalog->add_option("-j,--jobs", a->jobs, "Pictures made at once (default: the number of cores)")
      ->check(CLI::Range(1, 1024));
  AddMemoryOption(catalog, a->memory);
  catalog->footer(kExitStatusHelp);
  catalog->callback([a, &context] { context.exitStatus = RunCatalog(*a, context.host); });
}
