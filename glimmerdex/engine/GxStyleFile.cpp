#include "glimmerdex/engine/GxStyleFile.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <variant>
#include <vector>

#include "glimmerdex/engine/CatalogSettings.h"
#include "glimmerdex/engine/SettingsSchema.h"
#include "platform/base/Mbcs.h"
#include "platform/files/File.h"
#include "platform/files/FileException.h"

namespace {
const char kHeader[] = "Glimmerdex Style File";
const char kVersionKey[] = "Version";
const char kVersionText[] = "0.92";
const char kHeadSection[] = "HEAD";
const char kHeadEnd[] = "[/HEAD]";
const char kEol[] = "\r\n";
// What the reader cuts from lines and names.
const char kBlanks[] = " \t\r\n";

const char kCannotCreate[] = "ファイルを作成できませんでした。";
const char kCannotOpen[] = "ファイルを開けませんでした。";
const char kNotStyleFile[] = "Glimmerdex Style File ではありません。";
const char kNoVersion[] = "スタイルファイルから、バージョンが読みとれませんでした";
const char kTooOld[] = "スタイルファイルのバージョンは0.92より古く、互換性はありません。";
const char kUnknownTagBefore[] = "知らないタグ ";
const char kUnknownTagAfter[] = " を見つけました";
const char kNoEquals[] = " という行には = がなく処理できないので、無視します。";
const char kUnknownKeyBefore[] = "知らない項目 ";
const char kUnknownKeyAfter[] = " です無視します。";
const char kLineCut[] = " という行は2047バイトを超えているので、それより後ろを切り捨てました。";
const char kLineTooLong[] = " の行が2047バイトを超えるため、スタイルファイルに保存できません。";
const char kNotShiftJis[] = " は Shift-JIS で表せない文字を含むため、スタイルファイルに保存できません。";
const char kByteFF[] = " という行には Shift-JIS にないバイト 0xFF があり処理できないので、無視します。";
const char kLineBefore[] = " の ";
const char kLineAfter[] = " 行目の ";
const char kOutOfRangeMiddle[] = " は範囲 ";
const char kOutOfRangeAfter[] = " の外なので、読み込みをやめました。";

// No Shift-JIS text holds the byte 0xFF; a file name's character that
// Shift-JIS cannot hold is carried behind one (NativeName.h). Such a text
// is neither written nor read: the file stays Shift-JIS.
bool HoldsByteFF(const CString& text) { return text.Find('\xFF') >= 0; }

using Row = SettingRow<CatalogSettings>;

const std::vector<Row>& Rows() { return CatalogSettingsSchema().rows; }

const CatalogSettings& Defaults() {
  static const CatalogSettings defaults;
  return defaults;
}

// The sections in the order the writer writes them; the section decides
// the member where a key stands in two sections.
const char* const kSections[] = {"BODY", "Pager", "Design", "TABLE", "File", "Magnify", "TITLE"};

CString ValueText(const CatalogSettings& settings, const Row& row) {
  if (const auto* text = std::get_if<CString CatalogSettings::*>(&row.member)) return settings.**text;
  CString value;
  value.Format("%lld", NumberOf(settings, row.member));
  return value;
}

bool IsNumberSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The integer at the start of text: leading blanks, an optional sign,
// digits; no digits give 0. Saturates instead of overflowing.
long long LeadingInteger(const CString& text) {
  const char* p = text.GetString();
  while (IsNumberSpace(*p)) ++p;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  long long value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    if (value < LLONG_MAX / 10) value = value * 10 + (*p - '0');
  }
  return negative ? -value : value;
}

// Stores the value of a key line; a number outside the row's range is
// refused, naming where it stands and what the key takes.
void StoreValue(CatalogSettings& settings, const Row& row, const CString& value, const CString& where) {
  if (const auto* text = std::get_if<CString CatalogSettings::*>(&row.member)) {
    settings.**text = value;
    return;
  }
  const long long n = LeadingInteger(value);
  if (n < row.min || n > row.max) {
    CString range;
    range.Format("%lld - %lld", row.min, row.max);
    throw where + row.key + "=" + value + kOutOfRangeMiddle + range + kOutOfRangeAfter;
  }
  SetNumber(settings, row.member, n);
}

// Whether the number at the start of text (leading blanks, an optional
// sign, digits, an optional fraction; none gives 0) is below 0.92. Decided
// on the digits, so that neither the locale nor rounding plays a part.
bool IsVersionBelowSupported(const CString& text) {
  const char* p = text.GetString();
  while (IsNumberSpace(*p)) ++p;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  bool wholeNonZero = false;
  for (; *p >= '0' && *p <= '9'; ++p) wholeNonZero |= *p != '0';
  // The first two digits of the fraction as hundredths ("9" is 90).
  int hundredths = 0;
  int digits = 0;
  if (*p == '.') {
    for (++p; *p >= '0' && *p <= '9'; ++p) {
      if (digits >= 2) continue;
      hundredths = hundredths * 10 + (*p - '0');
      ++digits;
    }
  }
  for (; digits < 2; ++digits) hundredths *= 10;
  if (negative) return true;  // zero or below
  if (wholeNonZero) return false;
  return hundredths < 92;
}

// Drops a lead byte left without its trail byte by a cut at the limit.
void DropSplitCharacter(CString& text) {
  const int n = text.GetLength();
  int i = 0;
  while (i < n) {
    const int length = MbcsCharLength(text.GetString(), i, n);
    if (length == 1 && i == n - 1 && IsMbcsLeadByte(static_cast<unsigned char>(text[i]))) {
      text = text.Left(i);
      return;
    }
    i += length;
  }
}

// The characters of a style file, one at a time, with one of look-ahead.
class CStyleInput {
 public:
  virtual ~CStyleInput() = default;
  // The next byte, or -1 at the end.
  int Get() {
    const int c = Peek();
    m_peeked = kNone;
    if (c == '\n') ++m_line;
    return c;
  }
  int Peek() {
    if (m_peeked == kNone) {
      m_peeked = Next();
      if (m_peeked >= 0) m_anyRead = true;
    }
    return m_peeked;
  }
  // True once a byte was read: an empty file is told from one of blanks.
  bool AnyRead() const { return m_anyRead; }
  // The number of the line the next byte stands on, from 1.
  int Line() const { return m_line; }

 protected:
  virtual int Next() = 0;

 private:
  static constexpr int kNone = -2;
  int m_peeked = kNone;
  bool m_anyRead = false;
  int m_line = 1;
};

class CMemoryStyleInput : public CStyleInput {
 public:
  CMemoryStyleInput(const char* data, size_t size) : m_data(data), m_size(size) {}

 protected:
  int Next() override { return m_pos < m_size ? static_cast<unsigned char>(m_data[m_pos++]) : -1; }

 private:
  const char* m_data;
  size_t m_size;
  size_t m_pos = 0;
};

class CStreamStyleInput : public CStyleInput {
 public:
  explicit CStreamStyleInput(std::FILE* stream) : m_stream(stream) {}

 protected:
  int Next() override {
    const int c = std::getc(m_stream);
    return c == EOF ? -1 : c;
  }

 private:
  std::FILE* m_stream;
};

// Reads one style file into a record. Thrown texts end the reading;
// everything else that goes wrong is a notice to the reader's sink and is
// skipped.
class CStyleReader {
 public:
  // name: the file's name, for the messages that say where a value stands.
  CStyleReader(CStyleInput& in, CatalogSettings& settings, CMessageSink& notices, const CString& name)
      : m_in(in), m_settings(settings), m_notices(notices), m_name(name) {}

  void Read() {
    if (!SkipBlanks()) {
      if (m_in.AnyRead()) return;  // blanks only: nothing to read
      throw CString(kNotStyleFile);
    }
    ReadHeader();
    ReadSections();
  }

 private:
  static bool IsBlank(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

  // False when the input ended.
  bool SkipBlanks() {
    while (IsBlank(m_in.Peek())) m_in.Get();
    return m_in.Peek() >= 0;
  }

  // Reads up to (and consumes) stop, keeping at most keep bytes; false
  // when the input ended before stop. *over tells whether bytes were lost.
  bool ReadUpTo(char stop, CString& text, int keep = CGxStyleFile::MaxLineLength, bool* over = nullptr) {
    std::string bytes;
    bool lost = false;
    bool found = false;
    for (int c = m_in.Get(); c >= 0; c = m_in.Get()) {
      if (c == static_cast<unsigned char>(stop)) {
        found = true;
        break;
      }
      if (static_cast<int>(bytes.size()) < keep) {
        bytes += static_cast<char>(c);
      } else {
        lost = true;
      }
    }
    text = CString(std::move(bytes));
    if (over) *over = lost;
    return found;
  }

  // A line without its LF and without the CR of a CR LF pair, cut to the
  // line limit (*cut says so); false when the input ended before the line
  // end.
  bool ReadLine(CString& line, bool* cut = nullptr) {
    // One byte more than the limit, so that the CR of a full line fits.
    bool over = false;
    const bool ended = ReadUpTo('\n', line, CGxStyleFile::MaxLineLength + 1, &over);
    if (ended && !over && !line.IsEmpty() && line[line.GetLength() - 1] == '\r') line = line.Left(line.GetLength() - 1);
    const bool tooLong = over || line.GetLength() > CGxStyleFile::MaxLineLength;
    if (tooLong) {
      line = line.Left(CGxStyleFile::MaxLineLength);
      DropSplitCharacter(line);
    }
    if (cut) *cut = tooLong;
    return ended;
  }

  // A line the reading skips or changes, said as the application's box.
  void Notice(const CString& text) { m_notices.Show(RunMessage{text}); }

  // A line that passed the limit is used cut, and the user is told.
  void ReportCut(const CString& line, bool cut) {
    if (cut) Notice(line + kLineCut);
  }

  void ReadHeader() {
    CString line;
    ReadLine(line);
    line.Trim(kBlanks);
    if (line.CompareNoCase(kHeader) != 0) throw CString(kNotStyleFile);

    CString key;
    ReadUpTo('=', key);
    key.Trim(kBlanks);
    if (key.CompareNoCase(kVersionKey) != 0) throw CString(kNoVersion);

    CString rest;
    ReadLine(rest);
    if (IsVersionBelowSupported(rest)) throw CString(kTooOld);
  }

  void ReadSections() {
    for (;;) {
      if (m_in.Peek() < 0) return;
      if (!SkipPast('[')) return;
      CString name;
      if (!ReadUpTo(']', name)) return;
      name.Trim(kBlanks);
      if (name.CompareNoCase(kHeadSection) == 0) {
        if (!ReadHead()) return;
        continue;
      }
      const char* section = KnownSection(name);
      if (!section) {
        Notice(kUnknownTagBefore + name + kUnknownTagAfter);
        continue;
      }
      if (!ReadItems(section)) return;
    }
  }

  bool SkipPast(char mark) {
    for (int c = m_in.Get(); c >= 0; c = m_in.Get()) {
      if (c == static_cast<unsigned char>(mark)) return true;
    }
    return false;
  }

  static const char* KnownSection(const CString& name) {
    for (const char* section : kSections) {
      if (name.CompareNoCase(section) == 0) return section;
    }
    return nullptr;
  }

  // The "key=value" lines of a section up to the next "["; false when the
  // input ended, which ends the whole reading.
  bool ReadItems(const char* section) {
    for (;;) {
      if (!SkipBlanks()) return false;
      if (m_in.Peek() == '[') return true;
      const int lineNumber = m_in.Line();
      CString line;
      bool cut = false;
      if (!ReadLine(line, &cut)) return false;  // a last line without its end is not used
      ReportCut(line, cut);
      line.Trim(kBlanks);
      if (HoldsByteFF(line)) {
        Notice(line + kByteFF);
        continue;
      }
      const int equals = line.Find('=');
      if (equals < 0) {
        Notice(line + kNoEquals);
        continue;
      }
      CString key = line.Left(equals);
      key.TrimRight(kBlanks);
      CString value = line.Mid(equals + 1);
      value.TrimLeft(kBlanks);
      const Row* row = FindRow(section, key);
      if (!row) {
        Notice(kUnknownKeyBefore + key + kUnknownKeyAfter);
        continue;
      }
      StoreValue(m_settings, *row, value, Where(lineNumber));
    }
  }

  CString Where(int lineNumber) const {
    CString where;
    where.Format("%d", lineNumber);
    return (m_name.IsEmpty() ? CString() : m_name + kLineBefore) + where + kLineAfter;
  }

  static const Row* FindRow(const char* section, const CString& key) {
    for (const Row& row : Rows()) {
      if (row.section && std::strcmp(row.section, section) == 0 && key == row.key) return &row;
    }
    return nullptr;
  }

  // The head text up to the line "[/HEAD]"; false when the input ended,
  // which ends the whole reading with the text read so far.
  bool ReadHead() {
    m_settings.headText.Empty();
    if (!SkipBlanks()) return false;
    for (;;) {
      CString line;
      bool cut = false;
      if (!ReadLine(line, &cut)) return false;
      if (line == kHeadEnd) return true;
      ReportCut(line, cut);
      if (HoldsByteFF(line)) {
        Notice(line + kByteFF);
        continue;
      }
      m_settings.headText += line + kEol;
    }
  }

  CStyleInput& m_in;
  CatalogSettings& m_settings;
  CMessageSink& m_notices;
  const CString m_name;
};

// Appends one line, refusing one the format cannot hold: too long, or a
// path with a character Shift-JIS cannot hold (the file stays Shift-JIS).
void AppendLine(CString& text, const CString& line, const CString& what) {
  if (line.GetLength() > CGxStyleFile::MaxLineLength) throw what + kLineTooLong;
  if (HoldsByteFF(line)) throw line + kNotShiftJis;
  text += line;
  text += kEol;
}

void AppendHeadText(CString& text, const CString& headText) {
  int start = 0;
  for (;;) {
    const int lf = headText.Find('\n', start);
    const CString line = lf < 0 ? headText.Mid(start) : headText.Mid(start, lf - start);
    AppendLine(text, line, CString("[") + kHeadSection + "]");
    if (lf < 0) return;
    start = lf + 1;
  }
}
}  // namespace

CGxStyleFile::~CGxStyleFile() = default;

CString CGxStyleFile::FormatText() const {
  CString text = CString(kHeader) + kEol + kVersionKey + "=" + kVersionText + kEol;
  for (const char* section : kSections) {
    text += CString("[") + section + "]" + kEol;
    for (const Row& row : Rows()) {
      if (!row.section || std::strcmp(row.section, section) != 0) continue;
      const CString value = ValueText(*m_settings, row);
      if (row.writtenOnlyWhenChanged && value == ValueText(Defaults(), row)) continue;
      AppendLine(text, CString(row.key) + "=" + value, row.key);
    }
    text += kEol;
  }
  CString headText = m_settings->headText;
  headText.Remove('\r');
  text += CString("[") + kHeadSection + "]" + kEol;
  AppendHeadText(text, headText);
  text += CString(kHeadEnd) + kEol + kEol;
  return text;
}

void CGxStyleFile::SaveTo(const CString& path) {
  const CString text = FormatText();
  try {
    ReplaceFileContents(path, text.GetString(), static_cast<size_t>(text.GetLength()));
    // The edit control's CR LF line breaks are kept as LF from now on.
    m_settings->headText.Remove('\r');
  } catch (const CFileException&) {
    throw path + kCannotCreate;
  }
  m_savedPath = path;
}

void CGxStyleFile::LoadFrom(const CString& path, CMessageSink& notices) {
  CFile in;
  CFileException error;
  if (!in.Open(path, CFile::modeRead | CFile::typeBinary, &error)) {
    // A pipe or a device is refused before anything is read from it.
    if (error.IsNotRegularFile()) throw error.GetMessageText();
    throw path + kCannotOpen;
  }
  CStreamStyleInput input(in.m_pStream);
  CStyleReader(input, *m_settings, notices, path).Read();
}

void CGxStyleFile::ReadText(const char* data, size_t size, CMessageSink& notices, const CString& name) {
  CMemoryStyleInput input(data, size);
  CStyleReader(input, *m_settings, notices, name).Read();
}
