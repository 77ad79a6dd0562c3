// The style file (.gxs): the whole catalog settings record as a text file in
// the manner of an initialisation file, so that the look of a catalog can be
// used again. A header line, a version line, sections in brackets with
// "key=value" lines, and a [HEAD] ... [/HEAD] block holding the head text.
// Shift-JIS, CR LF line ends, lines of at most 2047 bytes.
#pragma once

#include <cstddef>

#include "glimmerdex/engine/RunMessage.h"
#include "platform/base/CString.h"

struct CatalogSettings;

class CGxStyleFile {
 public:
  // The longest line the format holds, in bytes, without its line end.
  static constexpr int MaxLineLength = 2047;

  CGxStyleFile() = default;
  virtual ~CGxStyleFile();

  // The record to read into and write from (not owned).
  void SetSettings(CatalogSettings* settings) { m_settings = settings; }

  // Writes the record to path, replacing any file of that name only once
  // the new one is complete. Removes every CR from the record's head text.
  // Throws the message text on failure.
  void SaveTo(const CString& path);
  // The file SaveTo last wrote, or empty.
  const CString& SavedPath() const { return m_savedPath; }
  // Reads the style file at path into the record. Failures that end the
  // reading are thrown as the message text, among them a number outside
  // the range its setting takes (the message names the file, the line, the
  // key and the range); lines it cannot use are told to notices, each as
  // it comes, and skipped. Values read before a failure stay.
  void LoadFrom(const CString& path, CMessageSink& notices);

  // The text SaveTo writes (CR LF line ends), from the record as it is.
  // Throws the message text when a line would be longer than the format
  // holds.
  CString FormatText() const;
  // Reads style text held in memory, as LoadFrom reads a file; name is the
  // file's name in the messages (none when empty).
  void ReadText(const char* data, size_t size, CMessageSink& notices, const CString& name = CString());

 private:
  CatalogSettings* m_settings = nullptr;
  CString m_savedPath;
};
