// The folder a run saves into: its check and creation, and its trailing
// separator. The catalog's page writer and the thumbnail maker both check
// their folder here, so that the question and the refusals are the same
// wherever a run starts.
#pragma once

#include "glimmerdex/engine/RunMessage.h"
#include "platform/base/CString.h"

// folder with a separator at its end (none added to an empty folder). The
// separator is searched for character by character, so a folder whose name
// ends in a double-byte character is never taken for one that ends in a
// separator.
CString WithSeparator(const CString& folder);

// Checks that folder (not empty) exists; a missing one is created, with
// every missing folder above it, once the user answers Yes to the one
// question, asked of questions. Returns the folder with its trailing
// separator. Throws the
// message text when folder names a file (before asking), when the answer
// is No, or when a folder cannot be made (with the folder and the reason).
// A file that stands where a folder of the path should be is named.
CString CheckSaveFolder(const CString& folder, CMessageSink& questions);

// Makes folder and every missing folder above it, from the top down. Throws
// the message text, naming the folder that could not be made and why (a
// file in its place, or the system's reason).
void CreateFolderPath(const CString& folder);

// The folder name inside saveFolder (which ends in a separator) that a run
// writes files into, made when it is missing. It must be a real folder: a
// symbolic link there would carry the run's files out of the save folder,
// so it is refused, as is a file; the message text thrown names it. The
// save folder itself is the user's choice, link or not.
CString FolderInSaveFolder(const CString& saveFolder, const CString& name);
// The same refusals, made before a run writes anything; a missing folder
// is left to be made.
void CheckFolderInSaveFolder(const CString& saveFolder, const CString& name);
