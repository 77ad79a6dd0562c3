// The thumbnail run of the command line: the engine's run with its
// progress on a line of standard error, the workers' boxes printed in list
// order with the rest, and Ctrl+C, SIGTERM and SIGHUP as the user's stop.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <string>
#include <vector>

#include "glimmerdex/engine/ThumbnailRun.h"

class CMakeThumbnail;
class CImageFileList;
class CImageFileSource;
class CHeadlessHost;

struct CatalogRunOptions {
  ThumbnailRunOptions run;
  // A one-line display of the count and the current file on standard error.
  bool showProgress = false;
  // One JSON object a line on standard output for each row as it ends
  // (JsonRowLine), instead of the progress line; results gives the files
  // the row wrote.
  bool jsonProgress = false;
  std::function<std::vector<CString>(int row)> results;
};

// --progress=line|json: the progress line (the default) or one JSON
// object a line on standard output for each row.
void AddProgressOption(CLI::App* command, std::string& progress);
// The JSON line of a row (from 0; shown from 1) of the list at path that
// ended with status ("done", "kept" after a stop, "failed") and wrote
// results; texts in UTF-8.
std::string JsonRowLine(int row, const CString& path, const char* status, const std::vector<CString>& results);

// The options of a run on the command line: the memory given with
// --memory (empty: the default); the progress line unless quiet or off a
// terminal; a worker's question answered Yes only with --yes.
CatalogRunOptions CommandLineRunOptions(int jobs, const std::string& memory, bool quiet, bool yes,
                                        const std::string& progress = "line");

// Makes the thumbnails; returns the number of rows that failed (not read,
// not written, source not deleted). Throws the message text when the run
// stops: an interrupt (Ctrl+C), a failure of the resampling, memory.
int MakeCatalogThumbnails(CMakeThumbnail& maker, CImageFileList& list, CHeadlessHost& host,
                          const CatalogRunOptions& options);
// The same run for other work on the rows (batch conversion's).
int RunCommandLineRows(CMakeThumbnail& maker, CRunRowSteps& steps, CImageFileList& list, CHeadlessHost& host,
                       const CatalogRunOptions& options);

// From now on Ctrl+C (SIGINT), SIGTERM and SIGHUP stop the run at its next
// check, with the files written so far complete; a second one of them ends
// the program at once.
void StopRunOnSignals();
// True once one of them came since then.
bool RunInterrupted();
// The exit status of a run a signal stopped: 128 and the signal's number.
int StoppedRunStatus();

// Prints the path of every file the run wrote for the rows of list: each
// thumbnail or result, and each copy, in list order.
void PrintRunFiles(const CImageFileSource& list, const CMakeThumbnail& maker);
// The files the run wrote for row: its thumbnail or result, and its copy.
std::vector<CString> RunFilesOf(const CImageFileSource& list, const CMakeThumbnail& maker, int row);
