// catalog [options] PATH...: the desktop program's catalog run without a
// window. The settings record starts at its defaults, takes a style file
// (--style) and then the options given; the same thumbnail maker and page
// writer as the desktop program write the same bytes. Prints the path of
// the first page.
#include <CLI/CLI.hpp>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "glimmerdex/commands/MessageBoxes.h"
#include "glimmerdex/commands/CatalogCommand.h"
#include "glimmerdex/engine/CatalogManifest.h"
#include "glimmerdex/engine/ImageFile.h"
#include "glimmerdex/engine/RunNames.h"
#include "platform/base/Path.h"
#include "platform/files/FileSystem.h"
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
#include "glimmerdex/locale/Translation.h"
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
  bool dryRun = false;
  std::string shard;  // "K/N"
  bool pagesOnly = false;
  bool deleteSources = false;
  bool yes = false;
  bool no = false;
  bool quiet = false;
  int jobs = 1;
  std::string memory;
  std::string progress = "line";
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
      styleFile.LoadFrom(path, BoxMessages());
    } catch (const CString& text) {
      AfxMessageBox(text, MB_OK);
      return false;
    }
  }
  if (!ApplyOptions(a, settings)) return false;
  if (a.saveStyle.empty() || a.dryRun) return true;
  const CString path = PathFromArgument(a.saveStyle);
  try {
    styleFile.SaveTo(path);
  } catch (const CString& text) {
    AfxMessageBox(text, MB_OK);
    return false;
  }
  return true;
}

// The shard of a row: its path as listed (the argument it came from and
// its path below it), hashed by 64-bit FNV-1a, so that every shard run over
// the same arguments puts each row in the same shard.
int ShardOf(const CImageFile& entry, int shards) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : entry.path.Str()) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return static_cast<int>(hash % static_cast<std::uint64_t>(shards));
}

bool ParseShard(const std::string& text, int& shard, int& shards) {
  char end = 0;
  if (std::sscanf(text.c_str(), "%d/%d%c", &shard, &shards, &end) != 2 || shards < 1 || shards > 4096 || shard < 0 ||
      shard >= shards) {
    std::fprintf(stderr, "%s\n", Tr("--shard takes K/N, with 0 <= K < N <= 4096."));
    return false;
  }
  return true;
}

// The names of every row of the whole list, the files of every shard
// manifest in the save folder counted as the catalog's (a shard running at
// the same time may have written some of them).
std::vector<RunRowNames> WholeListNames(const CatalogSettings& settings, CImageFileList& list, CMakeThumbnail& maker) {
  CCatalogManifest claims(settings.saveDirectory);
  for (const CCatalogManifest::ShardFile& file : CCatalogManifest::ShardFiles(settings.saveDirectory)) {
    claims.AddEarlierLines(file.name);
  }
  CCatalogManifest* own = maker.manifest;
  maker.manifest = &claims;
  const std::vector<RunRowNames> names = NameRunFiles(list, maker.NamingRules());
  maker.manifest = own;
  return names;
}

// catalog --shard K/N: the thumbnails and copies of the rows of shard K,
// named as the whole list names them, and the shard's manifest.
int RunShard(const CatalogArguments& a, CatalogSettings& settings, CImageFileList& list, CMakeThumbnail& maker,
             CHeadlessHost& host, const CatalogRunOptions& options, int shard, int shards) {
  const std::vector<RunRowNames> names = WholeListNames(settings, list, maker);
  CImageFileList rows;
  for (int row = 0; row < list.GetEntryCount(); ++row) {
    const CImageFile& entry = *list.GetEntry(row);
    if (ShardOf(entry, shards) != shard || !rows.AddFile(entry.path)) continue;
    maker.settledNames.push_back(names[static_cast<size_t>(row)]);
  }
  CCatalogManifest manifest(settings.saveDirectory, CCatalogManifest::ShardFileName(shard, shards));
  manifest.SetPageName(settings.htmlFileTitle);
  maker.manifest = &manifest;
  maker.update = a.update;
  try {
    StopRunOnSignals();
    const int failed = MakeCatalogThumbnails(maker, rows, host, options);
    maker.WriteManifest();
    return failed == 0 ? kExitDone : kExitSomeFailed;
  } catch (const CString& text) {
    AfxMessageBox(text, MB_OK);
    if (!RunInterrupted()) return kExitSomeFailed;
    if (!a.quiet) PrintRunFiles(rows, maker);
    return StoppedRunStatus();
  }
}

// catalog --pages-only: every row's thumbnail made by exactly one shard of
// one complete set, checked before anything is written; the shards' lines
// become the catalog's manifest, the pages are written, and the shard
// manifests go. False (after saying why) when the shards do not fit.
bool TakeOverShards(const CatalogSettings& settings, CImageFileList& list, CMakeThumbnail& maker) {
  const CString& folder = settings.saveDirectory;
  const std::vector<CCatalogManifest::ShardFile> files = CCatalogManifest::ShardFiles(folder);
  if (files.empty()) {
    std::fprintf(stderr, "%s\n", Tr("The save folder holds no shard lists (glimmerdex-catalog.shard-K-of-N.txt)."));
    return false;
  }
  std::map<std::string, int> made;  // thumbnail path -> shards that made it
  for (size_t i = 0; i < files.size(); ++i) {
    if (files[i].shards != files[0].shards || files[i].shard != static_cast<int>(i) ||
        files.size() != static_cast<size_t>(files[0].shards) || !maker.manifest->AddEarlierLines(files[i].name)) {
      std::fprintf(stderr, "%s %s\n", Tr("The shard lists are incomplete or damaged:"), ToNativeName(folder + files[i].name).c_str());
      return false;
    }
    for (const std::string& path : CCatalogManifest::RecordedPaths(folder, files[i].name, CCatalogManifest::kThumbnail)) {
      ++made[path];
    }
  }
  const std::vector<RunRowNames> names = NameRunFiles(list, maker.NamingRules());
  bool everyRowOnce = true;
  for (size_t row = 0; row < names.size(); ++row) {
    const CString relative = names[row].result.Mid(folder.GetLength());
    if (made[relative.Str()] != 1) {
      std::fprintf(stderr, "%s %s\n", Tr("Not made by exactly one shard:"), ToNativeName(list.GetEntry(static_cast<int>(row))->path).c_str());
      everyRowOnce = false;
    }
  }
  return everyRowOnce;
}

// What the run would write and remove, each path after "write " or
// "remove "; nothing is written, made or removed.
int PrintDryRun(const CatalogArguments& a, CImageFileList& list, CMakeThumbnail& maker, CMakeHtml& html) {
  maker.update = a.update;
  maker.dryRun = true;
  html.removeStale = a.update;
  maker.BeginRun(&list);
  const CMakeHtml::RunPlan plan = html.Plan(&list, maker);
  if (!a.saveStyle.empty()) PrintLine(stdout, CString("write ") + PathFromArgument(a.saveStyle));
  for (const CString& path : plan.written) PrintLine(stdout, CString("write ") + path);
  for (const CString& path : plan.removed) PrintLine(stdout, CString("remove ") + path);
  return kExitDone;
}

int RunCatalog(const CatalogArguments& a, CHeadlessHost& host) {
  SetAnswers(host, a.yes, a.no, a.quiet);
  CatalogSettings settings;
  if (!BuildSettings(a, settings)) return kExitStopped;

  CImageFileList list;
  // A save folder below a folder of the list holds the catalog, none of
  // its pictures.
  const bool allAdded = AddArgumentsToList(list, a.paths, settings.saveDirectory, a.jobs);
  if (list.GetEntryCount() == 0) {
    AfxMessageBox(TrForBox("There are no pictures to make a catalog of."), MB_OK);
    return kExitStopped;
  }
  // The order is settled before the rows are named.
  if (settings.sortOrder == 1) list.Reorder(RowsByDateTaken(list));

  CatalogRunOptions options = CommandLineRunOptions(a.jobs, a.memory, a.quiet, a.yes, a.progress);
  CMakeThumbnail maker;
  CMakeHtml html(BoxMessages());
  options.results = [&](int row) { return RunFilesOf(list, maker, row); };
  html.dryRun = a.dryRun;
  // What is refused before the first row (the save folder's question
  // answered No, a folder that cannot be made, settings the pages cannot
  // take) makes nothing.
  try {
    PrepareCatalogRun(settings, maker, html);
  } catch (const CString& text) {
    AfxMessageBox(text, MB_OK);
    return kExitStopped;
  }
  if (a.dryRun) return PrintDryRun(a, list, maker, html);
  if (!a.shard.empty()) {
    int shard = 0;
    int shards = 1;
    if (!ParseShard(a.shard, shard, shards)) return kExitStopped;
    return RunShard(a, settings, list, maker, host, options, shard, shards);
  }
  // The pages' run after the shards: an update that keeps every thumbnail
  // and copy the shards made.
  if (a.pagesOnly && !TakeOverShards(settings, list, maker)) return kExitSomeFailed;
  int failed = 0;
  try {
    maker.update = a.update || a.pagesOnly;
    html.removeStale = a.update;
    html.jobs = a.jobs;
    if (!a.saveStyle.empty()) html.styleFile = PathFromArgument(a.saveStyle);
    StopRunOnSignals();
    failed = MakeCatalogThumbnails(maker, list, host, options);
    html.Make(&list, &maker.Names());
    failed += html.FailedCopies();
    if (!a.quiet) {
      for (const CString& removed : html.RemovedFiles()) PrintLine(options.jsonProgress ? stderr : stdout, removed);
    }
    if (a.pagesOnly) {
      for (const CCatalogManifest::ShardFile& file : CCatalogManifest::ShardFiles(settings.saveDirectory)) {
        DeleteFileAt(settings.saveDirectory + file.name);
      }
    }
    // The first page as the pages named it (with albums, the top album's
    // own count of pages numbers it). With JSON lines, standard output
    // holds nothing else.
    const CString firstPage = html.FirstPagePath();
    if (!firstPage.IsEmpty() && !a.quiet) PrintLine(options.jsonProgress ? stderr : stdout, firstPage);
  } catch (const CString& text) {
    AfxMessageBox(text, MB_OK);
    if (!RunInterrupted()) return kExitSomeFailed;
    // No pages for a stopped run: it names the files it kept, unless quiet.
    if (!a.quiet && !options.jsonProgress) PrintRunFiles(list, maker);
    return StoppedRunStatus();
  } catch (const std::bad_alloc&) {
    AfxMessageBox(kNoMemory, MB_OK);
    return kExitSomeFailed;
  }
  return failed == 0 && allAdded ? kExitDone : kExitSomeFailed;
}

int DefaultJobs() {
  const unsigned cores = std::thread::hardware_concurrency();
  // hardware_concurrency returns 0 when the number of cores is not known; one job is used then.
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
                    std::string(Tr("Keep each thumbnail and copy the save folder's last catalog made with these settings from "
                       "the picture as it is now, if unchanged since; only the rest is made (the pages are always "
                       "written)")) +
                        " " +
                        Tr("Removes what that catalog of the same page name made and this run no longer writes, if "
                           "unchanged since, printing each path unless -q"));
  catalog->add_flag("--dry-run", a->dryRun,
                    Tr("Print the paths the run would write (\"write PATH\") and remove (\"remove PATH\") and do "
                       "nothing else: no folder is made or asked for"));
  CLI::Option* shard =
      catalog->add_option("--shard", a->shard,
                          Tr("Make only the thumbnails and copies of shard K of N (K from 0), named as the whole list "
                             "names them, and the shard's list of files; run every shard (at once, on any machines "
                             "sharing the save folder), then --pages-only"))
          ->option_text("K/N");
  catalog->add_flag("--pages-only", a->pagesOnly,
                    Tr("After the shard runs: check that each picture was made by exactly one shard, then write the "
                       "pages and the catalog's list of files (the shards' lists go)"))
      ->excludes(shard);
  CLI::Option* yes = catalog->add_flag("-y,--yes", a->yes, Tr("Answer every question Yes"));
  CLI::Option* no = catalog->add_flag("-n,--no", a->no, Tr("Answer every question No (the default off a terminal)"));
  yes->excludes(no);
  catalog->add_flag("-q,--quiet", a->quiet, Tr(kQuietHelp));
  catalog->add_option("-j,--jobs", a->jobs, Tr("Pictures made at once (1-1024, default: the number of cores)"))
      ->check(CLI::Range(1, 1024).description(""))
      ->option_text("N");
  AddMemoryOption(catalog, a->memory);
  AddProgressOption(catalog, a->progress);
  catalog->footer(ExitStatusHelp());
  catalog->callback([a, &context] { context.exitStatus = RunCatalog(*a, context.host); });
}
