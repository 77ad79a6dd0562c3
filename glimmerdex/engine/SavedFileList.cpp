/*
 * Keeps a list of paths as text, one to a line, and reads it back. Save writes what Text builds
 * and Load hands the file's bytes to Parse; file errors caught on the way are thrown on as message
 * text.
 */
#include "glimmerdex/engine/SavedFileList.h"

#include "glimmerdex/engine/LineEscape.h"
#include "platform/files/File.h"
#include "platform/files/FileException.h"
#include "platform/files/NativeName.h"

namespace {
const char kCannotCreate[] = "ファイルを作成できませんでした。";
const char kCannotOpen[] = "ファイルを開けませんでした。";
const char kTooLarge[] = "は大きすぎるため、リストとして読めません。";
// A list of a million long paths stays below this; anything larger is no
// list of ours and is not read into memory.
constexpr ULONGLONG kLargest = 256ull << 20;

}  // namespace

namespace SavedFileList {

std::string Text(const std::vector<CString>& paths) {
  std::string text;
  for (const CString& path : paths) {
    // Escaped after the change to native form, so Parse unescapes first and converts back second.
    text += LineEscape::Escaped(ToNativeName(path));
    text += '\n';
  }
  return text;
}

Contents Parse(const std::string& text) {
  Contents contents;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    // A last line without '\n' still counts: at becomes size + 1 and ends the loop.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    contents.paths.push_back(FromNativeName(LineEscape::Unescaped(line)));
  }
  return contents;
}

void Save(const CString& path, const std::vector<CString>& paths) {
  std::string text;
  try {
    // Built before the file is touched, so a failure here leaves the saved list as it was.
    text = Text(paths);
  } catch (const CFileException& e) {
    throw e.GetMessageText();
  }
  try {
    ReplaceFileContents(path, text.data(), text.size());
  } catch (const CFileException&) {
    throw path + kCannotCreate;
  }
}

Contents Load(const CString& path) {
  CFile in;
  CFileException error;
  if (!in.Open(path, CFile::modeRead | CFile::typeBinary, &error)) {
    if (error.IsNotRegularFile()) throw error.GetMessageText();
    throw path + kCannotOpen;
  }
  std::string text;
  try {
    const ULONGLONG length = in.GetLength();
    // Thrown as a CString, so the catch below does not replace it. The limit also keeps the size
    // within UINT for Read.
    if (length > kLargest) throw path + kTooLarge;
    text.resize(static_cast<size_t>(length));
    // Cut to the bytes really read, or the zeros from the first resize would be parsed as a path.
    text.resize(in.Read(text.data(), static_cast<UINT>(text.size())));
  } catch (const CFileException&) {
    throw path + kCannotOpen;
  }
  return Parse(text);
}

}  // namespace SavedFileList
