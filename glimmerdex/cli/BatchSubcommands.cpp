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

#include "glimmerdex/commands/BatchCommands.h"
#include "glimmerdex/commands/MagnifyDlg.h"
#include "glimmerdex/engine/MakeThumbnail.h"
#include "glimmerdex/cli/CatalogList.h"
#include "glimmerdex/cli/CatalogRun.h"
#include "glimmerdex/cli/CliOptions.h"
#include "glimmerdex/cli/Commands.h"
#include "glimmerdex/cli/Terminal.h"
#include "glimmerdex/engine/ImageFile.h"
#include "glimmerdex/engine/ImageFileList.h"
#include "pixora/image/PxImage.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/ui/MessageBox.h"

namespace {
const char kNoPictures[] = "処理する画像がありません。";
const char kNoFolder[] = "保存するディレクトリが指定されていません。";
const char kConvertStopped[] = "フォーマット変換が中止されました。";
const char kNoMemory[] = "メモリが足りません。";

// The options both commands take: the list, where the results go, the
// format, the answers and the display.
struct BatchArguments {
  std::vector<std::string> paths;
  std::string output;
  bool sameFolder = false;
  std::string affix;
  std::string affixAt;
  bool keepTime = false;
  bool deleteSources = false;
  bool autoOrient = false;
  std::string format = "jpeg";
  unsigned quality = 90;
  bool yes = false;
  bool no = false;
  bool quiet = false;
  int jobs = 1;
  std::string memory;
};

struct ReduceArguments : BatchArguments {
  std::string size;
  std::string ratio;
  bool keepAspect = false;
};

struct ConvertArguments : BatchArguments {
  bool index8 = false;
  bool index4 = false;
  std::string crop;
};

void AddBatchOptions(CLI::App* command, BatchArguments& a, const char* affixDefault) {
  command->add_option("PATH", a.paths, "Picture files and folders, in list order")->required();
  command->add_option("-o,--output", a.output, "Folder for the results");
  command->add_flag("--same-folder", a.sameFolder, "Put each result beside its source");
  command->add_option("--affix", a.affix, "Text added to each result's name");
  command->add_option("--affix-at", a.affixAt, std::string("Where the affix goes (default ") + affixDefault + ")")
      ->check(CLI::IsMember({"start", "end"}));
  command->add_flag("--keep-time", a.keepTime, "Give each result its source's modification time");
  command->add_flag("--delete-sources", a.deleteSources, "Delete each source once its result is written");
  command->add_flag("--auto-orient", a.autoOrient,
                    "Turn each picture to the orientation its file stores (JPEG and WebP EXIF, TIFF, JPEG XL) first");
  command->add_option("--format", a.format, "Format of the results (default jpeg)")
      ->check(CLI::IsMember({"bmp", "png", "jpeg", "jpg"}));
  command->add_option("--quality", a.quality, "JPEG quality (1-100, default 90)")->check(CLI::Range(1u, 100u));
  CLI::Option* yes = command->add_flag("-y,--yes", a.yes, "Answer every question Yes");
  CLI::Option* no = command->add_flag("-n,--no", a.no, "Answer every question No (the default off a terminal)");
  yes->excludes(no);
  command->add_flag("-q,--quiet", a.quiet, "No progress line");
  command->add_option("-j,--jobs", a.jobs, "Pictures made at once (default: the number of cores)")
      ->check(CLI::Range(1, 1024));
  AddMemoryOption(command, a.memory);
}

// The options on top of the settings; false after saying why.
bool ApplyBatchOptions(const BatchArguments& a, BatchOutputSettings& s, int& format, int& quality) {
  if (!a.output.empty() && !PathFromArgument(a.output, s.folder)) return false;
  s.sameFolder = a.sameFolder ? 1 : 0;
  if (!a.affix.empty() && !TextFromArgument(a.affix, s.affix)) return false;
  if (!a.affixAt.empty()) s.affixPosition = a.affixAt == "start" ? 0 : 1;
  s.keepTime = a.keepTime ? 1 : 0;
  s.deleteSource = a.deleteSources ? 1 : 0;
  s.autoOrient = a.autoOrient ? 1 : 0;
  format = a.format == "jpg" ? 2 : IndexOf(a.format, {"bmp", "png", "jpeg"});
  quality = static_cast<int>(a.quality);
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
  AfxMessageBox(kNoPictures, MB_OK);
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

// Runs the rows with Ctrl+C as the user's stop; the number of rows that
// failed. What ended the run early is shown and sets exitStatus: the
// user's stop, any other end (memory) a failure.
int RunShowingItsEnd(const std::function<int()>& run, int& exitStatus) {
  try {
    StopRunOnInterrupt();
    return run();
  } catch (const CString& text) {
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    exitStatus = RunInterrupted() ? kExitStopped : kExitSomeFailed;
  } catch (const std::bad_alloc&) {
    AfxMessageBox(kNoMemory, MB_OK | MB_ICONEXCLAMATION);
    exitStatus = kExitSomeFailed;
  }
  return 0;
}

int RunReduce(const ReduceArguments& a, CHeadlessHost& host) {
  SetAnswers(host, a.yes, a.no);
  ReduceSettings s;
  if (!ApplyBatchOptions(a, s, s.format, s.quality)) return kExitStopped;
  unsigned first = 0;
  unsigned second = 0;
  if (!a.size.empty() && ParsePair(a.size, 'x', first, second)) {
    s.sizeMode = 0;
    s.width = static_cast<int>(first);
    s.height = static_cast<int>(second);
  }
  if (!a.ratio.empty() && ParsePair(a.ratio, '/', first, second)) {
    s.sizeMode = 1;
    s.numerator = static_cast<int>(first);
    s.denominator = static_cast<int>(second);
    ReduceRatio(s.numerator, s.denominator);
  }
  s.keepAspect = a.keepAspect ? 1 : 0;

  CImageFileList list;
  bool allAdded = true;
  if (!BuildList(a, list, allAdded)) return kExitStopped;
  const CatalogRunOptions options = CommandLineRunOptions(a.jobs, a.memory, a.quiet, a.yes);
  CMakeThumbnail maker;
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
  if (exitStatus != kExitDone) return exitStatus;
  for (int row = 0; row < list.GetEntryCount(); ++row) {
    if (const CImageFile* made = list.GetEntry(row)->thumbnail) PrintLine(stdout, made->path);
  }
  return failed == 0 && allAdded ? kExitDone : kExitSomeFailed;
}

int RunConvert(const ConvertArguments& a, CHeadlessHost& host) {
  SetAnswers(host, a.yes, a.no);
  ConvertSettings s;
  if (!ApplyBatchOptions(a, s, s.format, s.quality)) return kExitStopped;
  s.tryIndex8 = a.index8 ? 1 : 0;
  s.tryIndex4 = a.index4 ? 1 : 0;
  if (!a.crop.empty()) {
    s.crop = 1;
    ParseCrop(a.crop, s);
  }

  CImageFileList list;
  bool allAdded = true;
  if (!BuildList(a, list, allAdded)) return kExitStopped;
  CatalogRunOptions options = CommandLineRunOptions(a.jobs, a.memory, a.quiet, a.yes);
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
  CConvertSteps steps(output, s, MB_ICONEXCLAMATION, CString());
  int exitStatus = kExitDone;
  const int failed =
      RunShowingItsEnd([&] { return RunCommandLineRows(output, steps, list, host, options); }, exitStatus);
  if (exitStatus != kExitDone) return exitStatus;
  for (int row = 0; row < list.GetEntryCount(); ++row) {
    if (steps.Written(row)) PrintLine(stdout, output.Names()[static_cast<size_t>(row)].result);
  }
  return failed == 0 && allAdded ? kExitDone : kExitSomeFailed;
}

int DefaultJobs() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : static_cast<int>(cores);
}

// Each number of a ratio 1 to 999, as the batch dialog allows.
CLI::Validator RatioValidator() {
  return CLI::Validator(
      [](std::string& text) {
        unsigned a = 0;
        unsigned b = 0;
        return ParsePair(text, '/', a, b) && a <= 999 && b <= 999 ? std::string()
                                                                  : std::string("expected N/D, each 1 to 999");
      },
      "N/D");
}

CLI::Validator CropValidator() {
  return CLI::Validator(
      [](std::string& text) {
        ConvertSettings s;
        return ParseCrop(text, s) ? std::string() : std::string("expected LEFT,TOP,RIGHT,BOTTOM, each 0 to 9999");
      },
      "L,T,R,B");
}
}  // namespace

void RegisterReduceCommand(CLI::App& app, CliContext& context) {
  CLI::App* reduce = app.add_subcommand("reduce", "Resize pictures by a ratio or to a box (area averaging)");
  auto a = std::make_shared<ReduceArguments>();
  a->jobs = DefaultJobs();
  AddBatchOptions(reduce, *a, "end");
  CLI::Option* size =
      reduce->add_option("--size", a->size, "Fit each picture to a box of WxH pixels")->check(PairValidator('x', "WxH"));
  CLI::Option* ratio =
      reduce->add_option("--ratio", a->ratio, "Resize by the ratio N/D (default 1/5)")->check(RatioValidator());
  size->excludes(ratio);
  reduce->add_flag("--keep-aspect", a->keepAspect, "Keep the proportions in the box (--size)");
  reduce->footer(kExitStatusHelp);
  reduce->callback([a, &context] { context.exitStatus = RunReduce(*a, context.host); });
}

void RegisterConvertCommand(CLI::App& app, CliContext& context) {
  CLI::App* convert =
      app.add_subcommand("convert", "Convert pictures to BMP, PNG or JPEG, optionally cropped and with fewer colours");
  auto a = std::make_shared<ConvertArguments>();
  a->jobs = DefaultJobs();
  AddBatchOptions(convert, *a, "start");
  convert->add_flag("--index8", a->index8, "BMP and PNG: try an 8-bit palette");
  convert->add_flag("--index4", a->index4, "BMP and PNG: try a 4-bit palette (after --index8)");
  convert->add_option("--crop", a->crop, "Cut out the rectangle LEFT,TOP,RIGHT,BOTTOM first")->check(CropValidator());
  convert->footer(kExitStatusHelp);
  convert->callback([a, &context] { context.exitStatus = RunConvert(*a, context.host); });
}
