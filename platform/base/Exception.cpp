/*
 * Turns an exception into text: GetErrorMessage copies whatever the virtual GetMessageText
 * returns, so a derived class need only override the latter.
 */
#include "platform/base/Exception.h"

#include <algorithm>
#include <cstring>

CException::~CException() = default;

BOOL CException::GetErrorMessage(char* buffer, UINT maxLength, UINT* helpContext) const {
  if (helpContext) *helpContext = 0;
  if (!buffer || maxLength == 0) return FALSE;
  const CString text = GetMessageText();
  // One byte is kept for the terminator: maxLength 4 copies at most 3 bytes.
  const size_t n = std::min<size_t>(static_cast<size_t>(text.GetLength()), maxLength - 1);
  std::memcpy(buffer, text.GetString(), n);
  buffer[n] = '\0';
  return text.IsEmpty() ? FALSE : TRUE;
}

CString CException::GetMessageText() const { return CString(); }

CString CMemoryException::GetMessageText() const { return CString("メモリが不足しています。"); }
