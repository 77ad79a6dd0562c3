// reduce and convert [options] PATH...: the list view's batch commands
// without a window. The settings start at the desktop program's defaults
// and take the options given; the same runs write the same files. Prints
// the path of every file written.
#include <CLI/CLI.hpp>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "glimmerdex/commands/MessageBoxes.h"
#include "glimmerdex/commands/BatchCommands.h"
#include "glimmerdex/commands/MagnifyDlg.h"
#include "glimmerdex/engine/MakeThumbnail.h"
#include "glimmerdex/engine/SettingsSchema.h"
#include "glimmerdex/cli/CatalogList.h"
#include "glimmerdex/cli/CatalogRun.h"
#include "glimmerdex/cli/CliOptions.h"
#include "glimmerdex/cli/Commands.h"
#include "glimmerdex/cli/SettingOptions.h"
#include "glimmerdex/cli/Terminal.h"
#include "glimmerdex/locale/Translation.h"
#include "glimmerdex/engine/ImageFile.h"
#include "glimmerdex/engine/ImageFileList.h"
#include "pixora/image/PxImage.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/ui/MessageBox.h"

namespace {
const char kNoFolder[] = "保存するディレクトリが指定されていません。";
const char kConvertStopped[] = "フォーマット変換が中止されました。";
const char kNoMemory[] = "メモリが足りません。";

// The options both commands take besides their settings: the list, the
// answers and the display.
struct BatchArguments {
  std::vector<std::string> paths;
  bool yes = false;
  bool no = false;
  bool quiet = false;
  int jobs = 1;
  std::string memory;
  std::string progress = "line";
};

struct ReduceArguments : BatchArguments {
  std::unique_ptr<CSettingOptions<ReduceSettings>> settings;
};

struct ConvertArguments : BatchArguments {
  std::unique_ptr<CSettingOptions<ConvertSettings>> settings;
  std::string crop;
};

void AddBatchOptions(CLI::App* command, BatchArguments& a) {
  command->add_option("PATH", a.paths, Tr("Picture files and folders, in list order"))->required();
  CLI::Option* yes = command->add_flag("-y,--yes", a.yes, Tr("Answer every question Yes"));
  CLI::Option* no = command->add_flag("-n,--no", a.no, Tr("Answer every question No (the default off a terminal)"));
  yes->excludes(no);
  command->add_flag("-q,--quiet", a.quiet, Tr(kQuietHelp));
  command->add_option("-j,--jobs", a.jobs, Tr("Pictures made at once (1-1024, default: the number of cores)"))
      ->check(CLI::Range(1, 1024).description(""))
      ->option_text("N");
  AddMemoryOption(command, a.memory);
  AddProgressOption(command, a.progress);
}

// The options on top of the settings; false after saying why.
template <class Settings>
bool ApplyBatchOptions(const CSettingOptions<Settings>& options, Settings& s) {
  if (!options.Apply(s)) return false;
  // As the dialogs refuse OK without a folder.
  if (s.sameFolder == 0 && s.folder.IsEmpty()) {
    AfxMessageBox(kNoFolder, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  return true;
}

// The list of the run; false after saying why when nothing is in it.
// allAdded is false when a named path could not be added.
bool BuildList(const BatchArguments& a, CImageFileList& list, bool& allAdded) {
  allAdded = AddArgumentsToList(list, a.paths);
  if (list.GetEntryCount() > 0) return true;
  AfxMessageBox(TrForBox("There are no pictures to work on."), MB_OK);
  return false;
}

// "L,T,R,B", each 0 to 9999.
bool ParseCrop(const std::string& text, ConvertSettings& s) {
  UINT values[4] = {};
  size_t at = 0;
  for (int i = 0; i < 4; ++i) {
    const size_t end = i < 3 ? text.find(',', at) : text.size();
    if (end == std::string::npos) return false;
    const std::string digits = text.substr(at, end - at);
    if (digits.empty() || digits.size() > 4 || digits.find_first_not_of("0123456789") != std::string::npos) {
      return false;
    }
    values[i] = static_cast<UINT>(std::stoul(digits));
    at = end + 1;
  }
  s.cropLeft = values[0];
  s.cropTop = values[1];
  s.cropRight = values[2];
  s.cropBottom = values[3];
  return true;
}

// Runs the rows with Ctrl+C, SIGTERM and SIGHUP as the user's stop; the
// number of rows that failed. What ended the run early is shown and sets
// exitStatus: 128 and the signal for a stop, a failure for any other end
// (memory).
int RunShowingItsEnd(const std::function<int()>& run, int& exitStatus) {
  try {
    StopRunOnSignals();
    return run();
  } catch (const CString& text) {
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    exitStatus = RunInterrupted() ? StoppedRunStatus() : kExitSomeFailed;
  } catch (const std::bad_alloc&) {
    AfxMessageBox(kNoMemory, MB_OK | MB_ICONEXCLAMATION);
    exitStatus = kExitSomeFailed;
  }
  return 0;
}

int RunReduce(const ReduceArguments& a, CHeadlessHost& host) {
  SetAnswers(host, a.yes, a.no, a.quiet);
  ReduceSettings s;
  if (!ApplyBatchOptions(*a.settings, s)) return kExitStopped;
  if (a.settings->Given("--ratio")) ReduceRatio(s.numerator, s.denominator);

  CImageFileList list;
  bool allAdded = true;
  if (!BuildList(a, list, allAdded)) return kExitStopped;
  CatalogRunOptions options = CommandLineRunOptions(a.jobs, a.memory, a.quiet, a.yes, a.progress);
  CMakeThumbnail maker;
  options.results = [&](int row) { return RunFilesOf(list, maker, row); };
  // The folder's question answered No, or a folder that cannot be made:
  // nothing is made.
  try {
    SetUpBatchReduce(maker, s);
  } catch (const CString& text) {
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    return kExitStopped;
  }
  int exitStatus = kExitDone;
  const int failed = RunShowingItsEnd([&] { return MakeCatalogThumbnails(maker, list, host, options); }, exitStatus);
  // A run names what it wrote, a stopped one what it kept, unless quiet;
  // the JSON lines named every file.
  if (!a.quiet && !options.jsonProgress && (exitStatus == kExitDone || RunInterrupted())) PrintRunFiles(list, maker);
  if (exitStatus != kExitDone) return exitStatus;
  return failed == 0 && allAdded ? kExitDone : kExitSomeFailed;
}

int RunConvert(const ConvertArguments& a, CHeadlessHost& host) {
  SetAnswers(host, a.yes, a.no, a.quiet);
  ConvertSettings s;
  if (!ApplyBatchOptions(*a.settings, s)) return kExitStopped;
  if (!a.crop.empty()) {
    s.crop = 1;
    ParseCrop(a.crop, s);
  }

  CImageFileList list;
  bool allAdded = true;
  if (!BuildList(a, list, allAdded)) return kExitStopped;
  CatalogRunOptions options = CommandLineRunOptions(a.jobs, a.memory, a.quiet, a.yes, a.progress);
  // A row fails when it writes nothing or shows a failure (a crop or
  // palette refusal, a source that could not be deleted); a question
  // answered Yes is no failure.
  options.run.failureFailsRow = true;
  options.run.stoppedText = kConvertStopped;
  CMakeThumbnail output;
  // A missing folder is asked about as reduce asks (--yes, --no or the
  // terminal); a refusal ends the run before the first file.
  try {
    SetUpBatchConvert(output, s, &list);
  } catch (const CString& text) {
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    return kExitStopped;
  }
  // A palette refused for a picture's colours is counted, not shown for
  // each picture: the picture is written at 24 bits and the row is done.
  CConvertSteps steps(output, s, MB_ICONEXCLAMATION, CString(), false);
  options.results = [&](int row) {
    return steps.Written(row) ? std::vector<CString>{output.Names()[static_cast<size_t>(row)].result}
                              : std::vector<CString>{};
  };
  int exitStatus = kExitDone;
  const int failed =
      RunShowingItsEnd([&] { return RunCommandLineRows(output, steps, list, host, options); }, exitStatus);
  // A run names what it wrote, a stopped one what it kept, unless quiet;
  // the JSON lines named every file.
  if (!a.quiet && !options.jsonProgress && (exitStatus == kExitDone || RunInterrupted())) {
    for (int row = 0; row < list.GetEntryCount(); ++row) {
      if (steps.Written(row)) PrintLine(stdout, output.Names()[static_cast<size_t>(row)].result);
    }
  }
  if (const int at24 = steps.KeptAt24(); at24 > 0 && !a.quiet) {
    std::fflush(stdout);
    const std::string line =
        at24 == 1 ? std::string(Tr("1 picture has more colours than the palette holds and was written at 24 bits"))
                  : TrFormat("%d pictures have more colours than the palette holds and were written at 24 bits", at24);
    std::fprintf(stderr, "%s\n", line.c_str());
  }
  if (exitStatus != kExitDone) return exitStatus;
  return failed == 0 && allAdded ? kExitDone : kExitSomeFailed;
}

int DefaultJobs() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : static_cast<int>(cores);
}

CLI::Validator CropValidator() {
  return CLI::Validator(
      [](std::string& text) {
        ConvertSettings s;
        return ParseCrop(text, s) ? std::string() : std::string(Tr("expected LEFT,TOP,RIGHT,BOTTOM, each 0-9999"));
      },
      "");
}
}  // namespace

void RegisterReduceCommand(CLI::App& app, CliContext& context) {
  CLI::App* reduce = app.add_subcommand(
      "reduce", Tr("Resize pictures by a ratio or to a box (area averaging). The results go into -o DIR or, with "
                   "--same-folder, beside their sources."));
  auto a = std::make_shared<ReduceArguments>();
  a->jobs = DefaultJobs();
  a->settings = std::make_unique<CSettingOptions<ReduceSettings>>(reduce, ReduceSettingsSchema());
  AddBatchOptions(reduce, *a);
  reduce->footer(ExitStatusHelp());
  reduce->callback([a, &context] { context.exitStatus = RunReduce(*a, context.host); });
}

void RegisterConvertCommand(CLI::App& app, CliContext& context) {
  CLI::App* convert = app.add_subcommand(
      "convert",
      Tr("Convert pictures to BMP, PNG or JPEG, optionally cropped and with fewer colours. The results go into -o "
         "DIR or, with --same-folder, beside their sources."));
  auto a = std::make_shared<ConvertArguments>();
  a->jobs = DefaultJobs();
  a->settings = std::make_unique<CSettingOptions<ConvertSettings>>(convert, ConvertSettingsSchema());
  convert->add_option("--crop", a->crop, Tr("Cut out the rectangle LEFT,TOP,RIGHT,BOTTOM first, each 0-9999"))
      ->check(CropValidator())
      ->option_text("L,T,R,B");
  AddBatchOptions(convert, *a);
  convert->footer(ExitStatusHelp());
  convert->callback([a, &context] { context.exitStatus = RunConvert(*a, context.host); });
}
