/*
 * Collects the settings for the files the catalog writes and keeps the user on the page until a
 * save folder is given. DoDataExchange carries the fields both ways, OnBrowse fills the folder
 * from a chooser, and OnKillActive stores the page before it tests the folder.
 */
#include "glimmerdex/commands/MakeCatalogPageFile.h"

#include "glimmerdex/engine/CatalogSettings.h"
#include "utilora/PxDirDlg.h"

namespace {
using Page = CMakeCatalogPageFile;
const char kNoSaveDirectory[] = "保存するディレクトリが設定されていません。";

// WS_GROUP on the first radio and on the edit after the second keeps the radio group to these two
// buttons.
const DialogTemplate kFilePage = {
    Page::IDD,
    "ファイル",
    260,
    200,
    "ＭＳ Ｐゴシック",
    9,
    {
        {IDC_STATIC, WndKind::GroupBox, "縮小画像ファイル名に付加する文字列(&A)", 7, 4, 246, 48, 0},
        {Page::kIdAtStart, WndKind::RadioButton, "始めに(&S)", 16, 18, 50, 10, WS_TABSTOP | WS_GROUP},
        {Page::kIdAtEnd, WndKind::RadioButton, "終わりに(&E)", 70, 18, 60, 10},
        {Page::kIdAddedText, WndKind::Edit, "", 16, 33, 120, 12, WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL},
        {Page::kIdCopySource, WndKind::CheckBox, "元ファイルもコピーする(&C)", 7, 60, 150, 10},
        {Page::kIdDeleteSource, WndKind::CheckBox, "元ファイルを削除する", 7, 74, 150, 10},
        {IDC_STATIC, WndKind::Static, "保存ディレクトリ(&D)：", 7, 94, 100, 8, 0},
        {Page::kIdSaveDirectory, WndKind::Edit, "", 7, 106, 200, 12, WS_TABSTOP | ES_AUTOHSCROLL},
        {Page::kIdBrowse, WndKind::PushButton, "参照(&R)", 211, 105, 42, 14},
        {IDC_STATIC, WndKind::Static, "HTMLファイル名のタイトル(&F)：", 7, 128, 120, 8, 0},
        {Page::kIdHtmlFileTitle, WndKind::Edit, "", 7, 140, 120, 12, WS_TABSTOP | ES_AUTOHSCROLL},
    }};
PX_REGISTER_RESOURCE(kFilePage)
}  // namespace

CMakeCatalogPageFile::CMakeCatalogPageFile() : CMakeCatalogPage(IDD) {
  MapClicked(kIdBrowse, &CMakeCatalogPageFile::OnBrowse);
}

void CMakeCatalogPageFile::DoDataExchange(CDataExchange* dx) {
  if (!m_settings) return;
  CatalogSettings& s = *m_settings;
  DDX_Check(dx, kIdCopySource, s.copySource);
  DDX_Check(dx, kIdDeleteSource, s.deleteSource);
  DDX_Text(dx, kIdAddedText, s.addedText);
  // The index of the checked radio serves as the flag: 0 puts the text at the start of the name, 1
  // at the end.
  DDX_Radio(dx, kIdAtStart, s.addedTextAtEnd);
  DDX_Text(dx, kIdHtmlFileTitle, s.htmlFileTitle);
  DDX_Text(dx, kIdSaveDirectory, s.saveDirectory);
}

// Leaving the page (for another tab, or with OK while it is shown) needs a
// save folder.
BOOL CMakeCatalogPageFile::OnKillActive() {
  // The folder is tested in the record, so the edit has to be stored first. If that fails, the
  // page stays without the folder message.
  if (!TakeOver()) return FALSE;
  if (!m_settings || !m_settings->saveDirectory.IsEmpty()) return TRUE;
  AfxMessageBox(kNoSaveDirectory, MB_OK);
  return FALSE;
}

void CMakeCatalogPageFile::OnBrowse() {
  if (!m_settings) return;
  CPxDirDlg chooser;
  chooser.m_strFolder = GetDlgItemText(kIdSaveDirectory);  // where it opens
  // Any result but 1 leaves the page and the record unchanged.
  if (chooser.DoBrowse() != 1) return;
  // Stores the other fields before ShowRecord refills them, and comes before the new folder is set
  // so that the old text in the edit cannot replace it.
  TakeOver();
  m_settings->saveDirectory = chooser.m_strFolder;
  ShowRecord();
}
