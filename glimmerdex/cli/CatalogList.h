// The file list of a catalog made on the command line, filled the way the
// desktop list fills it: a file becomes one row, a folder gives the
// pictures of itself and its sub-folders, in the order the file system
// lists them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/CString.h"

class CImageFileList;

// Adds path (a file or a folder) at the end of list. False, after saying
// why on standard error, when something named could not be added: a
// missing path, a named file that is no usable picture, a folder that
// cannot be read, holds a name Shift-JIS cannot hold or a picture that
// cannot be read. Files in folders of types the list does not take are
// skipped quietly. A folder's scan leaves out skippedFolder (a run's save
// folder below it) and, as every scan does, the files of a catalog in it.
// A folder's pictures have their headers read on up to jobs threads; the
// list and its messages are the same at every count.
bool AddPathToList(CImageFileList& list, CString path, const CString& skippedFolder = CString(), int jobs = 1);

// Calls onFile for every file of folder and its sub-folders, in the order a
// catalog lists them, leaving out skippedFolder and the files of a catalog.
// False, after saying why on standard error, when the folder or a
// sub-folder could not be read (the rest is visited). afterScan, when
// given, runs once every file was visited, before the failures are said.
bool ForEachFolderFile(const CString& folder, const std::function<void(const CString& file)>& onFile,
                       const CString& skippedFolder = CString(), const std::function<void()>& afterScan = {});

// Adds every path given on the command line, in order. False when one of
// them could not be added (the others are).
bool AddArgumentsToList(CImageFileList& list, const std::vector<std::string>& arguments,
                        const CString& skippedFolder = CString(), int jobs = 1);
