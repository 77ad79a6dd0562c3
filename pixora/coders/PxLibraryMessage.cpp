/*
 * Puts together a mark, a fixed Japanese sentence chosen by the kind of message, and the library's
 * own text.
 */
#include "pixora/coders/PxLibraryMessage.h"

CString PxLibraryMessageText(const char* mark, EPxLibraryMessage kind, const CString& libraryText) {
  const char* line = "";
  switch (kind) {
    case EPxLibraryMessage::ReadError:
      line = "ファイルを読み込めませんでした。";
      break;
    case EPxLibraryMessage::WriteError:
      line = "ファイルを書き込めませんでした。";
      break;
    case EPxLibraryMessage::ReadWarning:
      line = "ファイルの読み込み中に警告がありました。";
      break;
    case EPxLibraryMessage::WriteWarning:
      line = "ファイルの書き込み中に警告がありました。";
      break;
  }
  CString text;
  text.Format("%s:%s\n", mark, line);
  // Appended rather than passed through Format, so a percent sign in the library's text stays as
  // it is.
  return text + libraryText;
}
