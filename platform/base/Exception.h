// Exceptions of the platform layer. They are thrown by value; a catch site
// takes them by reference. The library's own failures are thrown CString
// texts and memory failures std::bad_alloc; these classes cover the rest.
#pragma once

#include "platform/base/CString.h"

class PX_DLL_EXPORT CException {
 public:
  virtual ~CException();
  // Copies the message, cut to maxLength - 1 bytes, into buffer.
  virtual BOOL GetErrorMessage(char* buffer, UINT maxLength, UINT* helpContext = nullptr) const;
  virtual CString GetMessageText() const;
};

class PX_DLL_EXPORT CMemoryException : public CException {
 public:
  CString GetMessageText() const override;
};

// Thrown to end an operation whose reason was already shown to the user
// (a failed data-exchange check, for example).
class PX_DLL_EXPORT CUserException : public CException {};
