// The one place where the library turns a failure into a warning box. The
// file operations of CPxImage and the effect dispatch run their work through
// it, each with the prefixes of its own messages.
#pragma once

#include <functional>

#include "pixora/core/PixoraApi.h"
#include "platform/base/CString.h"

// Runs action. Returns 1 when it finished, else 0 after showing the failure
// in the library's error box ("Pixora Error", OK, warning icon):
//   a thrown CString          stringPrefix + the text
//   a CFileException          fileExceptionPrefix + file-error text 3100 + cause
//                             (3115 for a cause outside 0..14)
//   another CException, or a  otherPrefix + its message (at most 255 bytes);
//   std::exception            std::bad_alloc shows the memory exception's text
//   anything else             the unknown-exception text alone
// A read ended by its stop flag (CPxStopped) shows nothing and goes on
// to the caller.
PIXORA_API int PxRunShowingFailures(const CString& stringPrefix, const CString& fileExceptionPrefix,
                                    const CString& otherPrefix, const std::function<void()>& action);

// The text PxRunShowingFailures shows for a file exception of this cause,
// without any prefix.
PIXORA_API CString PxFileErrorText(int cause);

// The caption of the library's error box.
PIXORA_API extern const char* const kPixoraErrorCaption;
