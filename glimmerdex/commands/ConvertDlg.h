// The batch format conversion dialog: a sheet with the format page and the
// cropping page above the target folder, the affix, keeping the
// modification time and deleting the sources. It edits the program's
// conversion settings.
//
//   CConvertDlg dialog(parent, settings);
//   if (dialog.DoModal() == IDOK) ...;  // settings hold the choices
#pragma once

#include "glimmerdex/commands/BatchDlg.h"
#include "glimmerdex/engine/BatchSettings.h"

// The format page with the two palette boxes, which only BMP and PNG
// enable.
class CConvertDlgPageFormatEx : public CBatchFormatPage {
 public:
  static constexpr UINT IDD = 157;
  static constexpr UINT kIdIndex8 = 1025;
  static constexpr UINT kIdIndex4 = 1026;
  static constexpr UINT kIdBmp = 1107;
  static constexpr UINT kIdPng = 1108;
  static constexpr UINT kIdJpeg = 1109;
  static constexpr UINT kIdQuality = 1110;
  static constexpr UINT kIdQualitySpin = 1111;

  explicit CConvertDlgPageFormatEx(ConvertSettings& settings);

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void UpdateEnabling() override;

 private:
  ConvertSettings& m_settings;
};

// Cropping: the box that turns it on and the rectangle's four edges,
// enabled only while the box is ticked.
class CConvertDlgPageRect : public CBatchPage {
 public:
  static constexpr UINT IDD = 132;
  static constexpr UINT kIdLeft = 1015;
  static constexpr UINT kIdRight = 1017;
  static constexpr UINT kIdBottom = 1018;
  static constexpr UINT kIdTop = 2016;
  static constexpr UINT kIdCrop = 2019;

  explicit CConvertDlgPageRect(ConvertSettings& settings);

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void UpdateEnabling() override;

 private:
  ConvertSettings& m_settings;
};

class CConvertDlg : public CBatchDlg {
 public:
  static constexpr UINT IDD = 130;
  static constexpr UINT kIdFrame = 1098;
  static constexpr UINT kIdFolder = 1099;
  static constexpr UINT kIdBrowse = 1100;
  static constexpr UINT kIdSameFolder = 1101;
  static constexpr UINT kIdAtStart = 1102;
  static constexpr UINT kIdAtEnd = 1103;
  static constexpr UINT kIdAffix = 1104;
  static constexpr UINT kIdKeepTime = 1105;
  static constexpr UINT kIdAutoOrient = 1122;
  static constexpr UINT kIdDeleteSource = 1106;
  // The order of the tabs.
  enum Tab { TabFormat = 0, TabRect };

  CConvertDlg(CWnd* parent, ConvertSettings& settings);
  ~CConvertDlg() override;

 private:
  CConvertDlgPageFormatEx m_format;
  CConvertDlgPageRect m_rect;
};
