#include "glimmerdex/commands/BatchCommands.h"

#include <mutex>

#include "glimmerdex/commands/ConvertDlg.h"
#include "glimmerdex/commands/MessageBoxes.h"
#include "glimmerdex/commands/RunReport.h"
#include "glimmerdex/engine/MakeThumbnail.h"
#include "glimmerdex/engine/ImageFile.h"
#include "glimmerdex/engine/ImageFileSource.h"
#include "glimmerdex/commands/ProgressRun.h"
#include "glimmerdex/engine/ThumbnailRun.h"
#include "pixora/image/PxImage.h"
#include "pixora/pixels/PxPictEffectFormat.h"
#include "pixora/image/PxFailureBox.h"
#include "platform/ui/App.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Wnd.h"

namespace {
const char kProgressTitle[] = "フォーマット変換中...";
const char kCancelled[] = "フォーマット変換が中止されました。";
const char kCropFailed[] = "画像の切り出しに失敗しました。";
const char kStopOrGoOn[] = "\n\n［キャンセル］で変換を中止します。［OK］で次のファイルに進みます。";
// The run's boxes carry the exclamation icon.
constexpr UINT kIcon = MB_ICONEXCLAMATION;

// The run's icon as the messages' own.
MessageIcon RunIcon() { return BoxMessage(CString(), CString(), kIcon).icon; }

// A failure of the row's own steps, with the run's icon.
void ShowStepFailure(const CString& text, CMessageSink& messages) {
  messages.Show(RunMessage{text, CString(), MessageButtons::Ok, RunIcon()});
}

// Cuts the settings' rectangle out of the picture. When nothing is cut
// (the cropping has said why in messages) the picture stays whole.
void Crop(CPxImage& image, const ConvertSettings& s, CMessageSink& messages) {
  CRect rect(static_cast<int>(s.cropLeft), static_cast<int>(s.cropTop), static_cast<int>(s.cropRight),
             static_cast<int>(s.cropBottom));
  CPxPict* part = nullptr;
  try {
    CPxPictEffectFormat format;
    part = format.CopyRect(image.GetPict(), rect);
  } catch (const CString& text) {
    ShowStepFailure(text, messages);
  }
  if (!part) {
    ShowStepFailure(kCropFailed, messages);
    return;
  }
  image.GetPict()->MoveFrom(part);
  delete part;
}

bool IsRgb24(const CPxImage& image) { return image.GetPictType() == PictTypeRgb && image.GetBitCount() == 24; }

// The palette conversions the settings ask for, 8 bits first, each shown
// as the image's effects show their failures. A picture of 24 bits with
// more colours than the palette holds is refused and stays at 24 bits:
// true then, and the refusal is shown only with showColourRefusals.
bool ConvertToPalettes(CPxImage& image, const ConvertSettings& s, bool showColourRefusals) {
  bool keptAt24 = false;
  const CString prefix = image.GetFileName() + "\n";
  auto convert = [&](bool toIndex8) {
    PxRunShowingFailures(prefix, prefix, prefix, [&] {
      try {
        CPxPictEffectFormat format;
        if (toIndex8) {
          format.ToIndex8(image.GetPict());
        } else {
          format.ToIndex4(image.GetPict());
        }
      } catch (const CString&) {
        // From 24 bits the only refusal is that of the colours.
        if (!IsRgb24(image)) throw;
        keptAt24 = true;
        if (showColourRefusals) throw;
      }
    });
  };
  if (s.tryIndex8 != 0) convert(true);
  if (s.tryIndex4 != 0) convert(false);
  return keptAt24 && IsRgb24(image);
}

// Read, cut, palette, write: what a worker does. False when no result was
// written; the read or write failure is shown in box. keptAt24 tells
// whether a palette asked for was refused for the picture's colours.
bool ConvertAndWrite(CPxImage& image, const CMakeThumbnail& output, const ConvertSettings& s, const CImageFile& entry,
                     const CString& path, RowFailureBox& box, const std::function<void()>& betweenSteps,
                     bool showColourRefusals, bool& keptAt24, CMessageSink& messages) {
  keptAt24 = false;
  if (!output.ReadSource(image, entry, box, messages)) return false;
  if (s.format == 2) image.SetQuality(s.quality);
  betweenSteps();
  if (s.crop != 0) Crop(image, s, messages);
  if (s.format == 0 || s.format == 1) keptAt24 = ConvertToPalettes(image, s, showColourRefusals);
  betweenSteps();
  return output.WriteResult(image, entry, path, box, messages);
}

// The row's failure message with the box's flags and a line below.
RowFailureBox FailureBoxOf(UINT flags, const CString& addition) {
  const RunMessage shape = BoxMessage(CString(), CString(), flags);
  return RowFailureBox{shape.buttons, shape.icon, addition};
}

// What follows the write, in list order: the deletion.
void FinishConversion(CMakeThumbnail& output, const ConvertSettings& s, const CImageFile& entry, const CString& path,
                      CMessageSink& messages) {
  // A result that replaced its source under the source's name is the
  // result: it is not deleted as the source.
  output.RememberWritten(path);
  if (s.deleteSource == 1) output.DeleteSourceFile(entry, path, messages, RunIcon());
}


}  // namespace

CConvertSteps::CConvertSteps(CMakeThumbnail& output, const ConvertSettings& settings, UINT boxFlags,
                             const CString& boxAddition, bool showColourRefusals)
    : m_output(output),
      m_settings(settings),
      m_boxFlags(boxFlags),
      m_boxAddition(boxAddition),
      m_showColourRefusals(showColourRefusals) {}

unsigned long long CConvertSteps::MemoryNeed(const CImageFile& entry) const { return m_output.ConversionNeed(entry); }

bool CConvertSteps::Make(CPxImage& image, int row, const CImageFile& entry, const CString& path,
                         const std::function<void()>& betweenSteps, CMessageSink& messages) const {
  RowFailureBox rowBox = FailureBoxOf(m_boxFlags, m_boxAddition);
  bool keptAt24 = false;
  const bool written = ConvertAndWrite(image, m_output, m_settings, entry, path, rowBox, betweenSteps,
                                       m_showColourRefusals, keptAt24, messages);
  if (written && keptAt24) {
    std::lock_guard<std::mutex> lock(m_keptAt24Mutex);
    m_keptAt24.insert(row);
  }
  if (written) return true;
  if (rowBox.answer == MessageAnswer::Cancel) throw CString(kCancelled);
  return false;
}

void CConvertSteps::Finish(int row, CImageFile& entry, const CString& path, CMessageSink& messages) {
  FinishConversion(m_output, m_settings, entry, path, messages);
  m_written.insert(row);
}

void CConvertSteps::Keep(int row, CImageFile&, const CString& path) {
  m_output.RememberWritten(path);
  m_written.insert(row);
}

int CConvertSteps::KeptAt24() const {
  std::lock_guard<std::mutex> lock(m_keptAt24Mutex);
  int count = 0;
  for (const int row : m_keptAt24) count += Written(row) ? 1 : 0;
  return count;
}

bool ConvertEntry(CPxImage& image, CMakeThumbnail& output, const ConvertSettings& s, const CImageFile& entry,
                  const CString& path, RowFailureBox* rowBox) {
  RowFailureBox plainBox = FailureBoxOf(kIcon, CString());
  bool keptAt24 = false;
  if (!ConvertAndWrite(image, output, s, entry, path, rowBox ? *rowBox : plainBox, [] {}, true, keptAt24,
                       BoxMessages())) {
    return false;
  }
  FinishConversion(output, s, entry, path, BoxMessages());
  return true;
}

void SetUpBatchConvert(CMakeThumbnail& output, const ConvertSettings& s, const CImageFileSource* list) {
  output.SetFormat(s.format);
  SetUpBatchOutput(output, s);
  // A missing folder is asked about once, before the first row, not
  // found missing by every row.
  if (s.sameFolder == 0) output.SetOutputDirectory(s.folder, BoxMessages());
  output.BeginRun(list);
}

void CBatchConvertCommand::Run(CWnd* parent, CImageFileSource* list) {
  CConvertDlg dialog(parent, m_settings);
  if (dialog.DoModal() != IDOK) return;
  Convert(list);
}

// Files written before a cancel or a failure stay; the list is not
// changed. The status bar says how many were written, also after a
// cancel.
void CBatchConvertCommand::Convert(CImageFileSource* list) {
  CWaitCursor busy;
  int written = 0;
  int keptAt24 = 0;  // written at 24 bits for their colours
  try {
    // The results are named, timed and deleted as the thumbnail maker
    // does it.
    CMakeThumbnail output;
    SetUpBatchConvert(output, m_settings, list);
    // After a row that failed, Cancel in its box stops the run and OK goes
    // on.
    CConvertSteps steps(output, m_settings, MB_OKCANCEL | kIcon, kStopOrGoOn);
    {
      CProgressRunObserver progress(kProgressTitle, list->GetEntryCount(), &written);
      struct KeptCount {
        const CConvertSteps& steps;
        int& count;
        ~KeptCount() { count = steps.KeptAt24(); }
      } kept{steps, keptAt24};
      RunRows(output, steps, *list, progress, DesktopRunOptions(m_jobs, kCancelled));
    }
    ReportBatchDone(written, m_settings, steps.KeptAt24());
  } catch (const CString& text) {
    AfxMessageBox(text, MB_OK | kIcon);
    if (text == kCancelled) ReportBatchDone(written, m_settings, keptAt24);
  } catch (...) {
    AfxReportCurrentException();
  }
}

void RunBatchConvertCommand(CWnd* parent, CImageFileSource* list) {
  static CBatchConvertCommand command;
  command.Run(parent, list);
}
