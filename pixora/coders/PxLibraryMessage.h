// The text a user sees for a message of a format's library (libtiff,
// libpng, libjpeg), which speaks English alone: the format's mark and a
// Japanese line saying what could not be done or what the warning came
// with, then the library's own text on the next line.
#pragma once

#include "platform/base/CString.h"

enum class EPxLibraryMessage { ReadError, WriteError, ReadWarning, WriteWarning };

// mark: the format's mark without the colon ("TIFF", "PNG", "JPEG").
CString PxLibraryMessageText(const char* mark, EPxLibraryMessage kind, const CString& libraryText);
