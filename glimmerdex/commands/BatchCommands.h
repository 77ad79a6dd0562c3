// The two batch commands of the file list: batch reduction and batch
// format conversion. Each shows its dialog on the program's one set of
// settings and, when it is closed with OK, runs over every entry of the
// list in list order with the progress window. A file that fails is shown
// and the run goes on; what ends a run is shown in a box.
//
//   void CGxFileListView::OnBatchReduce() { RunBatchReduceCommand(this, this); }
#pragma once

#include <mutex>
#include <set>

#include "glimmerdex/engine/BatchSettings.h"
#include "glimmerdex/engine/ThumbnailRun.h"

class CWnd;
class CImageFileSource;
class CMakeThumbnail;
class CPxImage;
class CImageFile;
struct RowFailureBox;

// Batch reduction: the thumbnail maker with the dialog's values.
class CBatchReduceCommand {
 public:
  // The dialog owned by parent (null: the main window), then the run.
  void Run(CWnd* parent, CImageFileSource* list);
  // The run alone, with the settings as they are.
  void Reduce(CImageFileSource* list);

  ReduceSettings& Settings() { return m_settings; }
  // The run's workers; 0 (the default): one per core.
  void SetJobs(int jobs) { m_jobs = jobs; }

 private:
  ReduceSettings m_settings;
  int m_jobs = 0;
};

// Batch format conversion: read, crop, reduce the palette, write.
class CBatchConvertCommand {
 public:
  void Run(CWnd* parent, CImageFileSource* list);
  void Convert(CImageFileSource* list);

  ConvertSettings& Settings() { return m_settings; }
  // The run's workers; 0 (the default): one per core.
  void SetJobs(int jobs) { m_jobs = jobs; }

 private:
  ConvertSettings m_settings;
  int m_jobs = 0;
};

// The program's commands, one set of settings each for the whole run of
// the program. Called by the list view.
void RunBatchReduceCommand(CWnd* parent, CImageFileSource* list);
void RunBatchConvertCommand(CWnd* parent, CImageFileSource* list);

// Where the results go and what happens to the sources, for the maker of
// either run: the target folder as it is (not checked), the same-folder
// choice, the affix and its place, the modification time, the deletion,
// the orientation.
void SetUpBatchOutput(CMakeThumbnail& maker, const BatchOutputSettings& settings);

// The pieces of the runs that the command line shares.
//
// The maker of a batch reduction, set up in the order of the desktop run;
// the folder check may ask to create the folder and throws the message
// text when the run is not to go on.
void SetUpBatchReduce(CMakeThumbnail& maker, const ReduceSettings& settings);
// The maker that names, writes, times and deletes the results of a batch
// conversion of list. The target folder is checked first, as the batch
// reduction checks it (a missing one may be created), and the rows' names
// are settled; throws the message text when the run is not to go on.
void SetUpBatchConvert(CMakeThumbnail& output, const ConvertSettings& settings, const CImageFileSource* list);
// Converts one entry to path (its row's name, CMakeThumbnail::Names): read,
// crop, palette, write, delete. False when no result was written; every
// failure, also of the deletion, has been shown, the read or write failure
// in rowBox when one is given (the desktop asks there whether the run goes
// on).
bool ConvertEntry(CPxImage& image, CMakeThumbnail& output, const ConvertSettings& settings, const CImageFile& entry,
                  const CString& path, RowFailureBox* rowBox = nullptr);

// The rows of a batch conversion on the run's workers (RunRows): read, cut,
// palette and write on any of them, the source deleted in list order. A
// row that fails shows its box with boxFlags and boxAddition after the
// text; Cancel there stops the run (the desktop asks whether to go on). A
// palette refused for a picture's colours leaves it written at 24 bits,
// the refusal shown only with showColourRefusals (the command line counts
// them instead).
class CConvertSteps : public CRunRowSteps {
 public:
  CConvertSteps(CMakeThumbnail& output, const ConvertSettings& settings, UINT boxFlags, const CString& boxAddition,
                bool showColourRefusals = true);
  unsigned long long MemoryNeed(const CImageFile& entry) const override;
  bool Make(CPxImage& image, int row, const CImageFile& entry, const CString& path,
            const std::function<void()>& betweenSteps, CMessageSink& messages) const override;
  void Finish(int row, CImageFile& entry, const CString& path, CMessageSink& messages) override;
  void Keep(int row, CImageFile& entry, const CString& path) override;

  // True once the row's result was written and finished, or kept after a
  // stop.
  bool Written(int row) const { return m_written.count(row) != 0; }
  // On the run's thread: the rows written whose palette was refused for
  // their colours, so that they were written at 24 bits.
  int KeptAt24() const;

 private:
  CMakeThumbnail& m_output;
  const ConvertSettings& m_settings;
  UINT m_boxFlags;
  CString m_boxAddition;
  bool m_showColourRefusals;
  std::set<int> m_written;
  mutable std::mutex m_keptAt24Mutex;
  mutable std::set<int> m_keptAt24;  // by the workers
};
