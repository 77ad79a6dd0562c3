// catalog [options] PATH...: the desktop program's catalog run without a
// window. The settings record starts at its defaults, takes a style file
// (--style) and then the options given; the same thumbnail maker and page
// writer as the desktop program write the same bytes. Prints the path of
// the first page.
#include <CLI/CLI.hpp>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "glimmerdex/commands/CatalogCommand.h"
#include "glimmerdex/engine/CatalogSettings.h"
#include "glimmerdex/engine/DateTakenOrder.h"
#include "glimmerdex/engine/GxStyleFile.h"
#include "glimmerdex/engine/MakeHtml.h"
#include "glimmerdex/engine/MakeThumbnail.h"
#include "glimmerdex/engine/SettingsSchema.h"
#include "glimmerdex/cli/CatalogList.h"
#include "glimmerdex/cli/CatalogRun.h"
#include "glimmerdex/cli/CliOptions.h"
#include "glimmerdex/cli/Commands.h"
#include "glimmerdex/cli/SettingOptions.h"
#include "glimmerdex/cli/Terminal.h"
#include "glimmerdex/common/Translation.h"
#include "glimmerdex/engine/ImageFileList.h"
#include "platform/files/NativeName.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/ui/MessageBox.h"

namespace {
const char kNoMemory[] = "メモリが足りません。";

struct CatalogArguments {
  std::vector<std::string> paths;
  std::string style;
  std::string saveStyle;
  bool update = false;
  bool deleteSources = false;
  bool yes = false;
  bool no = false;
  bool quiet = false;
  int jobs = 1;
  std::string memory;
  // The options of the settings record.
  std::unique_ptr<CSettingOptions<CatalogSettings>> settings;
};

// The options given on top of the record; false after saying why.
bool ApplyOptions(const CatalogArguments& a, CatalogSettings& s) {
  if (!a.settings->Apply(s)) return false;
  // Sources are deleted only when the command line says so; a style file
  // alone never deletes them.
  if (s.deleteSource == 1 && !a.deleteSources) {
    std::fprintf(stderr, "%s\n", Tr("The style file asks to delete the pictures; without --delete-sources they are kept."));
  }
  s.deleteSource = a.deleteSources ? 1 : 0;
  // The pages link the copies; without them they would link the deleted
  // files.
  if (s.deleteSource == 1 && s.copySource != 1) {
    std::fprintf(stderr, "%s\n",
                 Tr("--delete-sources needs --copy-sources (the pages link the copies in the save folder)."));
    return false;
  }
  return true;
}

// The record: the defaults, then the style file, then the options.
bool BuildSettings(const CatalogArguments& a, CatalogSettings& settings) {
  CGxStyleFile styleFile;
  styleFile.SetSettings(&settings);
  if (!a.style.empty()) {
    const CString path = PathFromArgument(a.style);
    try {
      styleFile.LoadFrom(path);
    } catch (const CString& text) {
      AfxMessageBox(text, MB_OK);
      return false;
    }
  }
  if (!ApplyOptions(a, settings)) return false;
  if (a.saveStyle.empty()) return true;
  const CString path = PathFromArgument(a.saveStyle);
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
  SetAnswers(host, a.yes, a.no, a.quiet);
  CatalogSettings settings;
  if (!BuildSettings(a, settings)) return kExitStopped;

  CImageFileList list;
  // A save folder below a folder of the list holds the catalog, none of
  // its pictures.
  const bool allAdded = AddArgumentsToList(list, a.paths, settings.saveDirectory);
  if (list.GetEntryCount() == 0) {
    AfxMessageBox(TrForBox("There are no pictures to make a catalog of."), MB_OK);
    return kExitStopped;
  }
  // The order is settled before the rows are named.
  if (settings.sortOrder == 1) list.Reorder(RowsByDateTaken(list));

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
    if (!a.saveStyle.empty()) html.styleFile = PathFromArgument(a.saveStyle);
    StopRunOnSignals();
    failed = MakeCatalogThumbnails(maker, list, host, options);
    html.Make(&list, &maker.Names());
    failed += html.FailedCopies();
    const int pages = PageCount(settings, list.GetEntryCount());
    if (pages > 0 && !a.quiet) PrintLine(stdout, settings.saveDirectory + html.PageName(1, pages));
  } catch (const CString& text) {
    AfxMessageBox(text, MB_OK);
    if (!RunInterrupted()) return kExitSomeFailed;
    // No pages for a stopped run: it names the files it kept, unless quiet.
    if (!a.quiet) PrintRunFiles(list, maker);
    return StoppedRunStatus();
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
      Tr("Make thumbnails and HTML pages of pictures (files, or folders with their sub-folders). The pages link "
         "each picture where it lies, by its path from the save folder; pictures are copied into the save folder "
         "only with --copy-sources."));
  auto a = std::make_shared<CatalogArguments>();
  a->jobs = DefaultJobs();
  catalog->add_option("PATH", a->paths, Tr("Picture files and folders, in catalog order"))->required();
  catalog->add_option("--style", a->style,
                      Tr("Load this style file (.gxs) before the other options; its head text is HTML, written "
                         "into every page's head as it stands"))
      ->check(CLI::ExistingFile.description(""))
      ->option_text("FILE");
  catalog->add_option("--save-style", a->saveStyle, Tr("Write the resulting settings to this style file"))
      ->option_text("FILE");
  a->settings = std::make_unique<CSettingOptions<CatalogSettings>>(catalog, CatalogSettingsSchema());
  catalog->add_flag("--delete-sources", a->deleteSources,
                    Tr("Delete each picture once its copy is in the save folder (needs --copy-sources); a style "
                       "file's deletion is used only with this option"));
  catalog->add_flag("--update", a->update,
                    Tr("Keep each thumbnail and copy the save folder's last catalog made with these settings from "
                       "the picture as it is now, if unchanged since; only the rest is made (the pages are always "
                       "written)"));
  CLI::Option* yes = catalog->add_flag("-y,--yes", a->yes, Tr("Answer every question Yes"));
  CLI::Option* no = catalog->add_flag("-n,--no", a->no, Tr("Answer every question No (the default off a terminal)"));
  yes->excludes(no);
  catalog->add_flag("-q,--quiet", a->quiet, Tr(kQuietHelp));
  catalog->add_option("-j,--jobs", a->jobs, Tr("Pictures made at once (1-1024, default: the number of cores)"))
      ->check(CLI::Range(1, 1024).description(""))
      ->option_text("N");
  AddMemoryOption(catalog, a->memory);
  catalog->footer(ExitStatusHelp());
  catalog->callback([a, &context] { context.exitStatus = RunCatalog(*a, context.host); });
}
