// What the batch reduction and batch conversion dialogs share: a tabbed
// sheet of two pages inside the upper part of the dialog, and below it the
// target folder with its browse button, the same-folder box, the affix
// before or after the title, keeping the modification time and deleting
// the sources. OK takes the dialog and both pages over and wants a folder
// unless the results go beside their sources.
//
//   class CMyDlg : public CBatchDlg {
//     CMyDlg(CWnd* parent, MySettings& s) : CBatchDlg(IDD, kIds, s, parent), m_a(s), m_b(s) {
//       AddPage(&m_a);
//       AddPage(&m_b);
//     }
//   };
#pragma once

#include <initializer_list>
#include <vector>

#include "glimmerdex/engine/BatchSettings.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/PropertySheet.h"

// The ids and texts of the controls below the sheet.
struct BatchDlgControls {
  UINT frame;  // the picture frame that marks the sheet's area
  UINT folder;
  UINT browse;
  UINT sameFolder;
  UINT atStart;  // the radio of the affix before the title; atEnd follows it
  UINT atEnd;
  UINT affix;
  UINT keepTime;
  UINT deleteSource;
  UINT autoOrient;
  const char* folderLabel;
  const char* browseText;
  const char* sameFolderText;
  const char* affixGroupText;
  const char* keepTimeText;
  const char* deleteSourceText;
};

// The size of every page of the two dialogs, in dialog units. The pages
// are wider than the sheet's frame: the sheet is narrowed to fit it.
constexpr int kBatchPageWidth = 280;
constexpr int kBatchPageHeight = 96;
// A spin button that steps the edit before it.
constexpr DWORD kBatchSpinStyle = UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS;

// The dialog's template: the sheet's frame and the controls below it.
DialogTemplate MakeBatchDlgTemplate(UINT id, const char* caption, const BatchDlgControls& controls);

class CBatchDlg : public CDialog {
 public:
  CBatchDlg(UINT templateId, const BatchDlgControls& controls, BatchOutputSettings& settings, CWnd* parent);
  ~CBatchDlg() override;

  CPropertySheet& Sheet() { return m_sheet; }
  // How many pixels narrower than the sheet would make them the tab strip
  // and the pages are, so that the sheet fits its frame (the pages' width
  // is fixed in dialog units, the frame's is the dialog's).
  int SheetNarrowing() const { return m_sheetNarrowing; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

  // Adds a page to the sheet; called by the constructor of the dialog.
  void AddPage(CPropertyPage* page) { m_sheet.AddPage(page); }
  // Ticking or clearing the same-folder box takes the dialog's values
  // over first when this is set.
  void TakeOverOnSameFolder(bool takeOver) { m_takeOverOnSameFolder = takeOver; }
  // OK passed every check; the dialog closes after this.
  virtual void OnAccepted() {}

 private:
  void OnBrowse();
  void OnSameFolder();
  void UpdateFolderEnabling();
  // Every page takes its values over, the shown one first; a page that
  // refuses one is shown. False then.
  bool TakeOverPages();

  BatchDlgControls m_controls;
  BatchOutputSettings& m_settings;
  int m_sheetNarrowing = 0;
  bool m_takeOverOnSameFolder = false;
  CPropertySheet m_sheet;
};

// A page of a batch dialog. Its window is narrowed to the sheet's tab
// strip when it is made, and its enabling rule runs when it opens.
class CBatchPage : public CPropertyPage {
 public:
  explicit CBatchPage(UINT templateId) : CPropertyPage(templateId) {}
  // Narrows the page by narrowing pixels, once (CBatchDlg::SheetNarrowing).
  void FitSheet(int narrowing);

 protected:
  BOOL OnInitDialog() override;
  virtual void UpdateEnabling() {}
  // Takes the page's values over (their checks may refuse one, with the
  // range message), then applies the enabling rule.
  void TakeOverAndUpdate();
  void EnableControls(std::initializer_list<UINT> ids, BOOL enable);
  // The spin button's range, where the page has it.
  void SetSpinRange(UINT id, int lower, int upper);

 private:
  bool m_fitted = false;
};

// The format page of both dialogs: BMP, PNG or JPEG, and the JPEG quality
// with its spin button, which only JPEG enables. Clicking a format takes
// the page over.
class CBatchFormatPage : public CBatchPage {
 public:
  struct Ids {
    UINT bmp;  // png and jpeg follow it in the radio group
    UINT png;
    UINT jpeg;
    UINT quality;
    UINT qualitySpin;
  };
  // The page's template ("Format"): the format buttons and the quality,
  // then the extra controls of the page.
  static DialogTemplate MakeTemplate(UINT id, const Ids& ids, std::vector<DialogItem> extra = {});

  CBatchFormatPage(UINT templateId, const Ids& ids, int& format, int& quality);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void UpdateEnabling() override;
  bool JpegChecked() const;

 private:
  Ids m_ids;
  int& m_format;
  int& m_quality;
};
