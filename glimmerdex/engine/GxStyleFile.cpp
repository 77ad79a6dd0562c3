#include "glimmerdex/engine/GxStyleFile.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <variant>

#include "glimmerdex/engine/CatalogSettings.h"
#include "platform/base/Mbcs.h"
#include "platform/files/File.h"
#include "platform/files/FileException.h"
#include "platform/files/ReplaceFile.h"
#include "platform/ui/MessageBox.h"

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

using Member = std::variant<CString CatalogSettings::*, int CatalogSettings::*, unsigned int CatalogSettings::*>;

struct StyleItem {
  const char* section;
  const char* key;
  Member member;
  // Not written when its value is this one: a choice added to the format
  // later, so that a file of the earlier behaviour stays as it was and a
  // reader without the key meets it only where it asks for something else.
  const char* omittedWhen = nullptr;
};

// Every item in the order the writer writes it; the section decides the
// member where a key stands in two sections.
const StyleItem kItems[] = {
    {"BODY", "文字色", &CatalogSettings::textColor},
    {"BODY", "リンク色", &CatalogSettings::linkColor},
    {"BODY", "参照済みリンク色", &CatalogSettings::visitedLinkColor},
    {"BODY", "クリック時リンク色", &CatalogSettings::activeLinkColor},
    {"BODY", "背景色", &CatalogSettings::backgroundColor},
    {"BODY", "背景画像", &CatalogSettings::backgroundImage},
    {"Pager", "種類", &CatalogSettings::pagerKind},
    {"Pager", "位置", &CatalogSettings::pagerAlign},
    {"Pager", "画像枠の太さ", &CatalogSettings::pagerImageBorder},
    {"Pager", "画像の上下", &CatalogSettings::pagerBelow},
    {"Pager", "最初のページ（リンクあり）", &CatalogSettings::firstLinked},
    {"Pager", "最初のページ（リンクなし）", &CatalogSettings::firstUnlinked},
    {"Pager", "次のページ（リンクあり）", &CatalogSettings::nextLinked},
    {"Pager", "次のページ（リンクなし）", &CatalogSettings::nextUnlinked},
    {"Pager", "前のページ（リンクあり）", &CatalogSettings::prevLinked},
    {"Pager", "前のページ（リンクなし）", &CatalogSettings::prevUnlinked},
    {"Design", "デザインタイプ", &CatalogSettings::designType},
    {"TABLE", "外枠の太さ", &CatalogSettings::tableBorder},
    {"TABLE", "内枠の太さ", &CatalogSettings::tableCellSpacing},
    {"TABLE", "セルの余白", &CatalogSettings::tableCellPadding},
    {"TABLE", "位置", &CatalogSettings::tableAlign},
    {"TABLE", "背景色", &CatalogSettings::tableBackgroundColor},
    {"TABLE", "追加する文字列：ファイル名", &CatalogSettings::captionFileName},
    {"TABLE", "追加する文字列：画像サイズ", &CatalogSettings::captionImageSize},
    {"File", "ファイル名に追加する文字列", &CatalogSettings::addedText},
    {"File", "ファイル名に追加する文字列の位置", &CatalogSettings::addedTextAtEnd},
    {"File", "元ファイルもコピー", &CatalogSettings::copySource},
    {"File", "元ファイルを削除する", &CatalogSettings::deleteSource},
    {"File", "保存ディレクトリ", &CatalogSettings::saveDirectory},
    {"File", "HTMLファイルタイトル", &CatalogSettings::htmlFileTitle},
    {"Magnify", "1ページ当たりの数横", &CatalogSettings::columnsPerPage},
    {"Magnify", "1ページ当たりの数縦", &CatalogSettings::rowsPerPage},
    {"Magnify", "指定方法", &CatalogSettings::sizeMode},
    {"Magnify", "縮小画像幅", &CatalogSettings::thumbWidth},
    {"Magnify", "縮小画像高", &CatalogSettings::thumbHeight},
    {"Magnify", "割合分子", &CatalogSettings::ratioNumerator},
    {"Magnify", "割合分母", &CatalogSettings::ratioDenominator},
    {"Magnify", "幅高さの比率を保つ", &CatalogSettings::keepAspect},
    {"Magnify", "フォーマット", &CatalogSettings::thumbFormat},
    {"Magnify", "圧縮率", &CatalogSettings::quality},
    {"Magnify", "画像の向きに合わせる", &CatalogSettings::autoOrient, "0"},
    {"Magnify", "色プロファイルに合わせる", &CatalogSettings::colourProfile, "1"},
    {"TITLE", "タイトル", &CatalogSettings::pageTitle},
    {"TITLE", "タイトルの位置", &CatalogSettings::titleAlign},
};

const char* const kSections[] = {"BODY", "Pager", "Design", "TABLE", "File", "Magnify", "TITLE"};

template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

CString ValueText(const CatalogSettings& settings, const Member& member) {
  return std::visit(Overloaded{
                        [&](CString CatalogSettings::*text) { return settings.*text; },
                        [&](int CatalogSettings::*number) {
                          CString value;
                          value.Format("%d", settings.*number);
                          return value;
                        },
                        [&](unsigned int CatalogSettings::*number) {
                          CString value;
                          value.Format("%u", settings.*number);
                          return value;
                        },
                    },
                    member);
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

void StoreValue(CatalogSettings& settings, const Member& member, const CString& value) {
  std::visit(Overloaded{
                 [&](CString CatalogSettings::*text) { settings.*text = value; },
                 [&](int CatalogSettings::*number) {
                   const long long n = LeadingInteger(value);
                   settings.*number = static_cast<int>(n < INT_MIN ? INT_MIN : (n > INT_MAX ? INT_MAX : n));
                 },
                 [&](unsigned int CatalogSettings::*number) {
                   const long long n = LeadingInteger(value);
                   settings.*number = static_cast<unsigned int>(n < 0 ? 0 : (n > UINT_MAX ? UINT_MAX : n));
                 },
             },
             member);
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
    if (m_peeked != kNone) {
      const int c = m_peeked;
      m_peeked = kNone;
      return c;
    }
    const int c = Next();
    if (c >= 0) m_anyRead = true;
    return c;
  }
  int Peek() {
    if (m_peeked == kNone) m_peeked = Get();
    return m_peeked;
  }
  // True once a byte was read: an empty file is told from one of blanks.
  bool AnyRead() const { return m_anyRead; }

 protected:
  virtual int Next() = 0;

 private:
  static constexpr int kNone = -2;
  int m_peeked = kNone;
  bool m_anyRead = false;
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
// everything else that goes wrong is shown and skipped.
class CStyleReader {
 public:
  CStyleReader(CStyleInput& in, CatalogSettings& settings) : m_in(in), m_settings(settings) {}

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

  // A line that passed the limit is used cut, and the user is told.
  void ReportCut(const CString& line, bool cut) {
    if (cut) AfxMessageBox(line + kLineCut, MB_OK);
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
        AfxMessageBox(kUnknownTagBefore + name + kUnknownTagAfter, MB_OK);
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
      CString line;
      bool cut = false;
      if (!ReadLine(line, &cut)) return false;  // a last line without its end is not used
      ReportCut(line, cut);
      line.Trim(kBlanks);
      const int equals = line.Find('=');
      if (equals < 0) {
        AfxMessageBox(line + kNoEquals, MB_OK);
        continue;
      }
      CString key = line.Left(equals);
      key.TrimRight(kBlanks);
      CString value = line.Mid(equals + 1);
      value.TrimLeft(kBlanks);
      const StyleItem* item = FindItem(section, key);
      if (!item) {
        AfxMessageBox(kUnknownKeyBefore + key + kUnknownKeyAfter, MB_OK);
        continue;
      }
      StoreValue(m_settings, item->member, value);
    }
  }

  static const StyleItem* FindItem(const char* section, const CString& key) {
    for (const StyleItem& item : kItems) {
      if (std::strcmp(item.section, section) == 0 && key == item.key) return &item;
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
      m_settings.headText += line + kEol;
    }
  }

  CStyleInput& m_in;
  CatalogSettings& m_settings;
};

// Appends one line, refusing one the format cannot hold.
void AppendLine(CString& text, const CString& line, const CString& what) {
  if (line.GetLength() > CGxStyleFile::MaxLineLength) throw what + kLineTooLong;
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
    for (const StyleItem& item : kItems) {
      if (std::strcmp(item.section, section) != 0) continue;
      if (item.omittedWhen && ValueText(*m_settings, item.member) == item.omittedWhen) continue;
      AppendLine(text, CString(item.key) + "=" + ValueText(*m_settings, item.member), item.key);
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
    CReplaceFile replace(path);
    CFile out(replace.TempPath(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
    // The edit control's CR LF line breaks are kept as LF from now on.
    m_settings->headText.Remove('\r');
    out.Write(text.GetString(), static_cast<UINT>(text.GetLength()));
    out.Close();
    replace.Commit();
  } catch (const CFileException&) {
    throw path + kCannotCreate;
  }
  m_savedPath = path;
}

void CGxStyleFile::LoadFrom(const CString& path) {
  CFile in;
  CFileException error;
  if (!in.Open(path, CFile::modeRead | CFile::typeBinary, &error)) {
    // A pipe or a device is refused before anything is read from it.
    if (error.IsNotRegularFile()) throw error.GetMessageText();
    throw path + kCannotOpen;
  }
  CStreamStyleInput input(in.m_pStream);
  CStyleReader(input, *m_settings).Read();
}

void CGxStyleFile::ReadText(const char* data, size_t size) {
  CMemoryStyleInput input(data, size);
  CStyleReader(input, *m_settings).Read();
}
