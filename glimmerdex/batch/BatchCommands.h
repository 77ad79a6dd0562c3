// The two batch commands of the file list: batch reduction and batch
// format conversion. Each shows its dialog on the program's one set of
// settings and, when it is closed with OK, runs over every entry of the
// list in list order with the progress window. A file that fails is shown
// and the run goes on; what ends a run is shown in a box.
//
//   void CGxFileListView::OnBatchReduce() { RunBatchReduceCommand(this, this); }
#pragma once

#include "glimmerdex/batch/BatchSettings.h"

class CWnd;
class CImageFileSource;
class CMakeThumbnail;

// Batch reduction: the thumbnail maker with the dialog's values.
class CBatchReduceCommand {
 public:
  // The dialog owned by parent (null: the main window), then the run.
  void Run(CWnd* parent, CImageFileSource* list);
  // The run alone, with the settings as they are.
  void Reduce(CImageFileSource* list);

  ReduceSettings& Settings() { return m_settings; }

 private:
  ReduceSettings m_settings;
};

// Batch format conversion: read, crop, reduce the palette, write.
class CBatchConvertCommand {
 public:
  void Run(CWnd* parent, CImageFileSource* list);
  void Convert(CImageFileSource* list);

  ConvertSettings& Settings() { return m_settings; }

 private:
  ConvertSettings m_settings;
};

// The program's commands, one set of settings each for the whole run of
// the program. Called by the list view.
void RunBatchReduceCommand(CWnd* parent, CImageFileSource* list);
void RunBatchConvertCommand(CWnd* parent, CImageFileSource* list);

// Where the results go and what happens to the sources, for the maker of
// either run: the target folder as it is (not checked), the same-folder
// choice, the affix and its place, the modification time, the deletion.
void SetUpBatchOutput(CMakeThumbnail& maker, const BatchOutputSettings& settings);
