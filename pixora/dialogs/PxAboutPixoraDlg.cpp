/*
 * Builds the text of the about box and shows it in a read-only edit. LibraryList gathers a
 * heading, a version and a notice for each library through CListText, which alone decides line
 * ends, blank lines and indentation, so the notices above it can be written with plain LF. The
 * version lines come partly from library calls and partly from header macros. OnInitDialog puts
 * the finished text into the edit, which the template leaves empty.
 */
#include "pixora/dialogs/PxAboutPixoraDlg.h"

#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>
#include <tiffio.h>
#include <zlib.h>

#include "platform/ui/UiHost.h"

namespace {
const DialogTemplate kAboutPixoraDlg = {
    CPxAboutPixoraDlg::IDD,
    "Pixora.DLLのバージョン情報",
    185,
    227,
    "ＭＳ Ｐゴシック",
    9,
    {
        {IDC_STATIC, WndKind::Static, "Pixora.DLL Version 0.91", 10, 10, 120, 8, SS_NOPREFIX},
        {IDC_STATIC, WndKind::Static, "このDLLは以下のライブラリを使用しています。", 10, 42, 164, 8, SS_NOPREFIX},
        {CPxAboutPixoraDlg::kIdLibraries, WndKind::Edit, "", 10, 57, 164, 140,
         WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL},
        {IDOK, WndKind::PushButton, "OK", 67, 205, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    }};
PX_REGISTER_RESOURCE(kAboutPixoraDlg)

#define PX_STRINGIFY_VALUE(x) PX_STRINGIFY(x)
#define PX_STRINGIFY(x) #x

// The notices are the libraries' own wording: what each one's licence asks
// to be stated where the library ships in executable form.
const char kJpegNotice[] = "This software is based in part on the work of the Independent JPEG Group.";

const char kZlibNotice[] =
    "Copyright (C) 1995-2022 Jean-loup Gailly and Mark Adler\n"
    "\n"
    "This software is provided 'as-is', without any express or implied warranty. In no event will the authors "
    "be held liable for any damages arising from the use of this software.\n"
    "\n"
    "Permission is granted to anyone to use this software for any purpose, including commercial applications, "
    "and to alter it and redistribute it freely, subject to the following restrictions:\n"
    "\n"
    "1. The origin of this software must not be misrepresented; you must not claim that you wrote the original "
    "software. If you use this software in a product, an acknowledgment in the product documentation would be "
    "appreciated but is not required.\n"
    "2. Altered source versions must be plainly marked as such, and must not be misrepresented as being the "
    "original software.\n"
    "3. This notice may not be removed or altered from any source distribution.";

const char kTiffNotice[] =
    "Permission to use, copy, modify, distribute, and sell this software and its documentation for any "
    "purpose is hereby granted without fee, provided that (i) the above copyright notices and this permission "
    "notice appear in all copies of the software and related documentation, and (ii) the names of Sam Leffler "
    "and Silicon Graphics may not be used in any advertising or publicity relating to the software without the "
    "specific, prior written permission of Sam Leffler and Silicon Graphics.\n"
    "\n"
    "THE SOFTWARE IS PROVIDED \"AS-IS\" AND WITHOUT WARRANTY OF ANY KIND, EXPRESS, IMPLIED OR OTHERWISE, "
    "INCLUDING WITHOUT LIMITATION, ANY WARRANTY OF MERCHANTABILITY OR FITNESS FOR A PARTICULAR PURPOSE.\n"
    "\n"
    "IN NO EVENT SHALL SAM LEFFLER OR SILICON GRAPHICS BE LIABLE FOR ANY SPECIAL, INCIDENTAL, INDIRECT OR "
    "CONSEQUENTIAL DAMAGES OF ANY KIND, OR ANY DAMAGES WHATSOEVER RESULTING FROM LOSS OF USE, DATA OR PROFITS, "
    "WHETHER OR NOT ADVISED OF THE POSSIBILITY OF DAMAGE, AND ON ANY THEORY OF LIABILITY, ARISING OUT OF OR IN "
    "CONNECTION WITH THE USE OR PERFORMANCE OF THIS SOFTWARE.";

// Collects the list text: every line ends with CR LF and the lines under
// an entry are indented by two blanks.
class CListText {
 public:
  // The blank line in front is left out for the first entry, so the list does not start with an
  // empty line. The second one parts the heading from the indented text that follows.
  void Entry(const char* line) {
    if (!m_text.IsEmpty()) Line("");
    Line(line);
    Line("");
  }
  // Each line of a multi-line text, blanks around it trimmed, indented;
  // empty lines inside it are kept, those at its ends dropped.
  void Indented(const CString& lines) {
    // CR LF is folded to LF first, so that the loop has one line end to look for; Line puts CR LF
    // back. The trim drops line ends at both ends of the text, such as the last one of
    // JpegVersionLines, which would otherwise leave a blank line before the next notice.
    CString rest = lines;
    rest.Replace("\r\n", "\n");
    rest.Trim("\r\n");
    while (!rest.IsEmpty()) {
      // Cuts off one line per turn until nothing is left: "a\n\nb" gives "  a", an empty line and
      // "  b". The last line has no line end after it, so it takes all the rest and empties it,
      // which ends the loop.
      const int end = rest.Find('\n');
      CString line = end < 0 ? rest : rest.Left(end);
      rest = end < 0 ? CString() : rest.Mid(end + 1);
      line.Trim();
      // An empty line gets no indentation, so no line consists of blanks alone.
      Line(line.IsEmpty() ? CString() : "  " + line);
    }
  }
  const CString& Text() const { return m_text; }

 private:
  void Line(const CString& line) { m_text += line + "\r\n"; }
  CString m_text;
};

// The version and copyright that the JPEG library's own message table
// holds, with the version of libjpeg-turbo the build was made against.
CString JpegVersionLines() {
  // jpeg_std_error only fills in the error record, message table included, so no compressor or
  // decompressor has to be created to read the texts.
  jpeg_error_mgr errors{};
  jpeg_std_error(&errors);
  // The macro works in two steps so that LIBJPEG_TURBO_VERSION is replaced by its value before it
  // is quoted; PX_STRINGIFY alone would quote the macro's name.
  CString lines("libjpeg-turbo version " PX_STRINGIFY_VALUE(LIBJPEG_TURBO_VERSION) "\n");
  // The table is indexed by message code, so it is read only if it exists and reaches as far as
  // JMSG_VERSION.
  if (errors.jpeg_message_table && errors.last_jpeg_message >= JMSG_VERSION) {
    lines += CString("libjpeg API version ") + errors.jpeg_message_table[JMSG_VERSION] + "\n";
    lines += CString(errors.jpeg_message_table[JMSG_COPYRIGHT]) + "\n";
  }
  return lines;
}

// libpng's copyright text begins with its version line, which the header
// version line already shows.
CString PngCopyrightLines() {
  // libpng allows a null pointer here, since the text does not depend on a read or write in
  // progress.
  CString copyright(png_get_copyright(nullptr));
  copyright.Trim("\r\n ");
  const int firstCopyright = copyright.Find("Copyright");
  return firstCopyright < 0 ? copyright : copyright.Mid(firstCopyright);
}
}  // namespace

CPxAboutPixoraDlg::CPxAboutPixoraDlg(CWnd* parent) : CDialog(IDD, parent) {}

CPxAboutPixoraDlg::~CPxAboutPixoraDlg() = default;

CString CPxAboutPixoraDlg::LibraryList() {
  CListText list;
  list.Entry("・JPEGファイルを読み書きするためにJpeg libraryを使用しています。");
  list.Indented(JpegVersionLines());
  list.Indented(kJpegNotice);

  list.Entry("・PNGファイルのデータ圧縮・解凍にzlibを使用しています。");
  list.Indented(CString("the zlib compression library\nversion ") + zlibVersion());
  list.Indented(kZlibNotice);

  list.Entry("・PNGファイルを読み書きするためにlibpngを使用しています。");
  list.Indented(png_get_header_version(nullptr));
  list.Indented(PngCopyrightLines());

  list.Entry("・TIFFファイルを読み書きするためにlibtiffを使用しています。");
  list.Indented(TIFFGetVersion());
  list.Indented(kTiffNotice);

  const CString toolkit = UiHost().ToolkitNotice();
  // The heading is added only together with a notice, so a host that has none leaves no empty
  // entry at the end of the list.
  if (!toolkit.IsEmpty()) {
    list.Entry("・画面の表示に以下のツールキットを使用しています。");
    list.Indented(toolkit);
  }
  return list.Text();
}

BOOL CPxAboutPixoraDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The text already has the CR LF line ends that a Windows multi-line edit needs to break its
  // lines.
  SetDlgItemText(kIdLibraries, LibraryList());
  return TRUE;
}
