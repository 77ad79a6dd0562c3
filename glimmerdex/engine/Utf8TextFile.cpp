/*
 * Turns the head of a text file into raw bytes, splits those into lines at line feeds, and cleans
 * and converts one line at a time, so the text stays UTF-8 bytes until the last step.
 */
#include "glimmerdex/engine/Utf8TextFile.h"

#include "platform/files/File.h"
#include "platform/files/FileException.h"
#include "platform/files/NativeName.h"

bool ReadUtf8TextHead(const CString& path, std::size_t limit, std::string& text, bool* whole) {
  try {
    CFile file(path, CFile::modeRead | CFile::typeBinary);
    // One byte more than the limit tells a file of exactly limit bytes from
    // a longer one.
    text.assign(limit + 1, '\0');
    text.resize(file.Read(text.data(), static_cast<UINT>(text.size())));
  } catch (const CFileException&) {
    return false;
  }
  if (whole) *whole = text.size() <= limit;
  // The cut comes before the byte order mark is dropped, so a longer file with a mark yields limit
  // - 3 bytes; it can also split a multi-byte character.
  if (text.size() > limit) text.resize(limit);
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  return true;
}

std::vector<std::string> Utf8Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    // "a\n\nb\n" gives "a", "" and "b": a final line feed adds no empty line.
    start = end + 1;
  }
  return lines;
}

CString Utf8LineText(std::string text) {
  while (!text.empty() && text.back() == '\0') text.pop_back();
  for (char& c : text) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and blanked.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  }
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return CString();
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  return FromNativeName(text);
}
