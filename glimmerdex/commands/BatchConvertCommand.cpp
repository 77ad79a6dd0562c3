#include <memory>
#include <new>

#include "glimmerdex/commands/BatchCommands.h"
#include "glimmerdex/commands/ConvertDlg.h"
#include "glimmerdex/commands/RunReport.h"
#include "glimmerdex/engine/MakeThumbnail.h"
#include "glimmerdex/engine/ImageFile.h"
#include "glimmerdex/engine/ImageFileSource.h"
#include "glimmerdex/common/ProgressWnd.h"
#include "pixora/image/PxImage.h"
#include "pixora/format/PxPictEffectFormat.h"
#include "platform/ui/App.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Wnd.h"

namespace {
const char kErrorCaption[] = "Glimmerdex Error";
const char kNoMemory[] = "メモリが足りません。";
const char kProgressTitle[] = "フォーマット変換中...";
const char kCancelled[] = "フォーマット変換が中止されました。";
const char kCropFailed[] = "画像の切り出しに失敗しました。";
const char kStopOrGoOn[] = "\n\n［キャンセル］で変換を中止します。［OK］で次のファイルに進みます。";
// The run's boxes carry the exclamation icon.
constexpr UINT kIcon = MB_ICONEXCLAMATION;

// Cuts the settings' rectangle out of the picture. When nothing is cut
// (the cropping has shown why) the picture stays whole.
void Crop(CPxImage& image, const ConvertSettings& s) {
  CRect rect(static_cast<int>(s.cropLeft), static_cast<int>(s.cropTop), static_cast<int>(s.cropRight),
             static_cast<int>(s.cropBottom));
  CPxPict* part = nullptr;
  try {
    CPxPictEffectFormat format;
    part = format.CopyRect(image.GetPict(), rect);
  } catch (const CString& text) {
    AfxMessageBox(text, MB_OK | kIcon);
  }
  if (!part) {
    AfxMessageBox(kCropFailed, MB_OK | kIcon);
    return;
  }
  image.GetPict()->MoveFrom(part);
  delete part;
}

// Read, crop, palette, write: false when no result was written.
bool ConvertAndWrite(CPxImage& image, const CMakeThumbnail& output, const ConvertSettings& s, const CImageFile& entry,
                     const CString& path, RowFailureBox& box) {
  if (!output.ReadSource(image, entry, box)) return false;
  if (s.format == 2) image.SetQuality(s.quality);
  if (s.crop != 0) Crop(image, s);
  if (s.format == 0 || s.format == 1) {
    if (s.tryIndex8 != 0) image.Effect(CPxImage::EffectToIndex8);
    if (s.tryIndex4 != 0) image.Effect(CPxImage::EffectToIndex4);
  }
  return output.WriteResult(image, entry, path, box);
}

// After the result was written: a result that replaced its source under
// the source's name is the result, not deleted as the source.
void FinishConverted(CMakeThumbnail& output, const ConvertSettings& s, const CImageFile& entry, const CString& path) {
  output.RememberWritten(path);
  if (s.deleteSource == 1) output.DeleteSourceFile(entry, path, kIcon);
}

}  // namespace

bool ConvertEntry(CPxImage& image, CMakeThumbnail& output, const ConvertSettings& s, const CImageFile& entry,
                  const CString& path, RowFailureBox* rowBox) {
  RowFailureBox plainBox{kIcon, CString()};
  if (!ConvertAndWrite(image, output, s, entry, path, rowBox ? *rowBox : plainBox)) return false;
  FinishConverted(output, s, entry, path);
  return true;
}

CConvertRows::CConvertRows(CMakeThumbnail& output, const ConvertSettings& settings, CImageFileSource& list)
    : m_output(output), m_settings(settings), m_list(list), m_written(static_cast<size_t>(list.GetEntryCount())) {}

const CString& CConvertRows::Result(int row) const { return m_output.Names()[static_cast<size_t>(row)].result; }

std::vector<CString> CConvertRows::FilesOf(int row) const { return {m_list.GetEntry(row)->path, Result(row)}; }

unsigned long long CConvertRows::MemoryNeed(int row) const {
  return m_output.ConversionMemoryNeed(*m_list.GetEntry(row));
}

bool CConvertRows::MakeRow(CPxImage& image, int row, const std::function<void()>& betweenSteps) const {
  betweenSteps();
  RowFailureBox box{kIcon, CString()};
  return ConvertAndWrite(image, m_output, m_settings, *m_list.GetEntry(row), Result(row), box);
}

void CConvertRows::FinishRow(int row) {
  FinishConverted(m_output, m_settings, *m_list.GetEntry(row), Result(row));
  m_written[static_cast<size_t>(row)] = true;
}

CString CConvertRows::StoppedText() const { return kCancelled; }

void SetUpBatchConvert(CMakeThumbnail& output, const ConvertSettings& s, const CImageFileSource* list) {
  output.SetFormat(s.format);
  SetUpBatchOutput(output, s);
  // A missing folder is asked about once, before the first row, not
  // found missing by every row.
  if (s.sameFolder == 0) output.SetOutputDirectory(s.folder);
  output.BeginRun(list);
}

void CBatchConvertCommand::Run(CWnd* parent, CImageFileSource* list) {
  CConvertDlg dialog(parent, m_settings);
  if (dialog.DoModal() != IDOK) return;
  Convert(list);
}

// Files written before a cancel or a failure stay; the list is not
// changed.
void CBatchConvertCommand::Convert(CImageFileSource* list) {
  const ConvertSettings& s = m_settings;
  CWaitCursor busy;
  std::unique_ptr<CPxImage> image(new (std::nothrow) CPxImage);
  if (!image) {
    MessageBox(kNoMemory, kErrorCaption, MB_OK | kIcon);
    return;
  }
  // The pictures' memory is kept from one file to the next; the program
  // gets it back when the run ends, however it ends.
  struct SpareMemoryRelease {
    ~SpareMemoryRelease() { CPxPict::FreeSpareMemory(); }
  } release;

  try {
    // The results are named, timed and deleted as the thumbnail maker
    // does it.
    CMakeThumbnail output;
    SetUpBatchConvert(output, s, list);

    const int count = list->GetEntryCount();
    CProgressWnd progress(AfxGetMainWnd(), kProgressTitle, FALSE);
    progress.BeginModal("Progress", FALSE);
    progress.SetRange(0, count, 1);
    progress.SetLayout(1, 300);
    // After a row that failed, Cancel stops the run and OK goes on.
    RowFailureBox rowBox{MB_OKCANCEL | kIcon, kStopOrGoOn};
    int written = 0;
    for (int row = 0; row < count; ++row) {
      const CImageFile& entry = *list->GetEntry(row);
      progress.SetText("%d / %d  %s", row + 1, count, entry.fileName.GetString());
      progress.StepIt();
      progress.PumpMessages(TRUE);
      if (progress.IsCancelled()) {
        AfxMessageBox(kCancelled, MB_OK | kIcon);
        break;
      }
      rowBox.answer = IDOK;
      if (ConvertEntry(*image, output, s, entry, output.Names()[static_cast<size_t>(row)].result, &rowBox)) {
        ++written;
      } else if (rowBox.answer == IDCANCEL) {
        AfxMessageBox(kCancelled, MB_OK | kIcon);
        break;
      }
    }
    ReportBatchDone(written, s);
  } catch (const CString& text) {
    AfxMessageBox(text, MB_OK | kIcon);
  } catch (...) {
    AfxReportCurrentException();
  }
}

void RunBatchConvertCommand(CWnd* parent, CImageFileSource* list) {
  static CBatchConvertCommand command;
  command.Run(parent, list);
}
