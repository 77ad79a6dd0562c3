/*
 * Runs a callable and turns what it throws into one warning box and a 0 result, so callers can
 * test an int instead of catching. The type of the exception decides the prefix and the text, and
 * ShowFailure's constant 0 becomes the return value. CPxStopped is rethrown instead, without a
 * box.
 */
#include "pixora/image/PxFailureBox.h"

#include <exception>
#include <new>

#include "pixora/core/PxRowSink.h"
#include "platform/base/Exception.h"
#include "platform/base/Mbcs.h"
#include "platform/files/FileException.h"
#include "platform/ui/MessageBox.h"

const char* const kPixoraErrorCaption = "Pixora Error";

namespace {
constexpr UINT kFileErrorTextBase = 3100;
constexpr UINT kUnknownFileErrorText = 3115;
constexpr int kMaxMessageBytes = 255;

// At most kMaxMessageBytes bytes of text, never ending inside a double-byte
// character.
CString CutMessage(const CString& text) {
  const int n = text.GetLength();
  int end = 0;
  // With 254 single-byte characters followed by a double-byte one, next becomes 256, so the loop
  // breaks and Left keeps 254 bytes.
  while (end < n) {
    const int next = end + MbcsCharLength(text.GetString(), end, n);
    if (next > kMaxMessageBytes) break;
    end = next;
  }
  return text.Left(end);
}

int ShowFailure(const CString& text) {
  MessageBox(text, kPixoraErrorCaption, MB_OK | MB_ICONWARNING);
  return 0;
}
}  // namespace

CString PxFileErrorText(int cause) {
  // Cause 0 gives 3100 and cause 14 gives 3114; -1 or 15 gives 3115.
  const UINT id = (cause >= CFileException::none && cause <= CFileException::endOfFile)
                      ? kFileErrorTextBase + static_cast<UINT>(cause)
                      : kUnknownFileErrorText;
  CString text;
  text.LoadString(id);
  return text;
}

int PxRunShowingFailures(const CString& stringPrefix, const CString& fileExceptionPrefix, const CString& otherPrefix,
                         const std::function<void()>& action) {
  // Derived types must come before their bases: CFileException before CException, and
  // std::bad_alloc before std::exception. Otherwise the broader handler would take them and their
  // own text would be lost.
  try {
    action();
    return 1;
  } catch (const CPxStopped&) {
    // A read ended on request: the caller asked for it.
    throw;
  } catch (const CString& text) {
    return ShowFailure(stringPrefix + text);
  } catch (const CFileException& e) {
    return ShowFailure(fileExceptionPrefix + PxFileErrorText(e.m_cause));
  } catch (const CException& e) {
    return ShowFailure(otherPrefix + CutMessage(e.GetMessageText()));
  } catch (const std::bad_alloc&) {
    return ShowFailure(otherPrefix + CutMessage(CMemoryException().GetMessageText()));
  } catch (const std::exception& e) {
    return ShowFailure(otherPrefix + CutMessage(CString(e.what())));
  } catch (...) {
    return ShowFailure("未確認の例外が発生しました。");
  }
}
