// Opening a file by a name the program was given (a picture, a style file,
// a folder scan's entry, the temporary file of a write). Only a regular file
// is opened: a pipe would block the open or the first read, a device such as
// /dev/zero never ends, a folder is no file. The check is made on the opened
// descriptor, so that a name swapped between a check and the open cannot
// slip through. The open does not wait (O_NONBLOCK, cleared once the file is
// known to be regular) and never makes a terminal the controlling one.
#pragma once

#include <cstdio>

#include "platform/files/FileException.h"

// flags as for open(2): O_RDONLY, O_WRONLY | O_CREAT | O_TRUNC, ... A file
// created here gets mode 0666 less the umask. Returns the descriptor, closed
// on exec, or -1 with the failure in error (naming the file; a name that is
// not a regular file fails with CFileException::NotRegularFile).
PX_DLL_EXPORT int OpenRegularFile(const CString& path, int flags, CFileException& error);
// The same as a buffered stream: read-only, write-only or read-write as
// flags say; nullptr with the failure in error.
PX_DLL_EXPORT std::FILE* OpenRegularStream(const CString& path, int flags, CFileException& error);
