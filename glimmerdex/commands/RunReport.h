// What a command tells once its run is done: a line in the main window's
// status bar, and for a catalog the offer to open its first page.
#pragma once

#include "glimmerdex/engine/BatchSettings.h"
#include "platform/base/CString.h"

// Shows text in the message pane of the main window's status bar (when
// the main window is a frame with one).
void ShowRunInStatusBar(const CString& text);

// "カタログを作成しました: <first page>" in the status bar, then the question
// whether to open the page in the browser; Yes opens it with the program
// the desktop associates with it.
void ReportCatalogDone(const CString& firstPage);

// How many files a batch run wrote and where, in the status bar, and how
// many of them were written at 24 bits because a palette could not hold
// their colours, when any were.
void ReportBatchDone(int written, const BatchOutputSettings& settings, int writtenAt24 = 0);
// How many files a run wrote into folder, in the status bar (a run that
// was stopped).
void ReportWritten(int written, const CString& folder);
