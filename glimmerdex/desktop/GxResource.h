// The program's resource numbers: the main window's menu, key table and
// toolbar, its dialogs, and the commands of the list view and the shell.
#pragma once

#include "platform/base/Types.h"

namespace GxId {
// Menu 128, accelerators 128, toolbar 128, the document template's string
// and the program icon share this number.
constexpr UINT kMainFrame = 128;
constexpr UINT kAboutDialog = 100;

// Commands of the list view.
constexpr UINT kRemoveAll = 32772;
constexpr UINT kAddFiles = 32773;
constexpr UINT kRemoveSelected = 32774;
constexpr UINT kMoveUp = 32775;
constexpr UINT kMoveDown = 32776;
constexpr UINT kAddFolder = 32779;
constexpr UINT kShowFile = 32800;
constexpr UINT kBatchConvert = 32802;
constexpr UINT kBatchReduce = 32803;
constexpr UINT kMakeCatalog = 32804;
// Saving the list as a file and opening it again.
constexpr UINT kSaveList = 32805;
constexpr UINT kOpenList = 32806;
// The list in the order its photos were taken.
constexpr UINT kSortByDateTaken = 32807;
// The list's two forms: the report with its columns, and the pictures.
constexpr UINT kReportView = 32810;
constexpr UINT kThumbnailView = 32811;

// The application's command that shows the graphics library's about box.
constexpr UINT kAboutPixora = 32796;
}  // namespace GxId
