#include "glimmerdex/engine/MakeHtml.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "glimmerdex/engine/CatalogAlbums.h"
#include "glimmerdex/engine/CatalogManifest.h"
#include "glimmerdex/engine/CatalogSettings.h"
#include "glimmerdex/engine/HtmlText.h"
#include "glimmerdex/engine/ImageFile.h"
#include "glimmerdex/engine/ImageFileSource.h"
#include "glimmerdex/engine/MakeModernHtml.h"
#include "glimmerdex/engine/MakeThumbnail.h"
#include "glimmerdex/engine/RunNames.h"
#include "glimmerdex/engine/SaveFolder.h"
#include "pixora/coders/PxFormatTable.h"
#include "pixora/coders/PxPictCoder.h"
#include "pixora/image/PxFailureBox.h"
#include "platform/base/Mbcs.h"
#include "platform/base/Path.h"
#include "platform/files/File.h"
#include "platform/files/FileException.h"
#include "platform/files/FileSystem.h"
#include "platform/files/ReplaceFile.h"
#include "utilora/PxFileNameSplit.h"

namespace {
const char kNoSaveDirectory[] = "保存するディレクトリが設定されていません。";
const char kSeparatorInPageName[] = "HTMLファイル名のタイトルにフォルダの区切り文字は使えません。";
const char kSeparatorInAddedText[] = "ファイル名に追加する文字列にフォルダの区切り文字は使えません。";
const char kNoPageLayout[] = "1ページ当たりの数（横・縦）に 0 が指定されているため、カタログを作成できません。";
const char kAskOverwrite[] = " : を上書きしてもよろしいですか？";
const char kCannotCreate[] = "ファイルを作成できませんでした。";
const char kCopyFailed[] = "\nこの画像をコピーできませんでした。";
const char kPictureLeftOut[] = "\nこの画像はカタログに使いません。";
const char kNotRegularFile[] = "通常のファイルではありません。";
// What each image of the pager stands for, as its alt text on the modern
// pages.
const char kFirstPageText[] = "最初のページ";
const char kNextPageText[] = "次のページ";
const char kPreviousPageText[] = "前のページ";
const char kHeaderless[] = " の画像はヘッダーを持たないため、背景やページ切り替えには使えません。";
const char kUnreadFormat[] = "この形式の画像は読めません。";
const char kForeignFormat[] = " 形式の画像は読めません。";
const char kReadableBefore[] = "読める形式は ";
const char kReadableAfter[] = " です。";
const char kUnknownDesign[] = "知らないデザインタイプです。";
const char kDefaultHtmlFileTitle[] = "Glimmerdex";
const char kGenerator[] = "\t<META NAME=\"GENERATOR\" CONTENT=\"Glimmerdex - Web Image Catalog Maker\">\r\n";

const int kDesignSimple = 0;
const int kDesignTable = 1;
const int kDesignModern = 2;
const int kPagerText = 0;
const int kPagerImage = 1;
const int kPagerNumber = 2;

CString Number(long long value) {
  CString text;
  text.Format("%lld", value);
  return text;
}

CString Unsigned(unsigned int value) {
  CString text;
  text.Format("%u", value);
  return text;
}

CString Align(int value) {
  if (value == 1) return " ALIGN=\"center\"";
  if (value == 2) return " ALIGN=\"right\"";
  return CString();
}

// The head text with each of its line breaks (CR LF, LF or CR) as one
// CR LF.
CString WithPageLineEnds(const CString& text) {
  CString result;
  const int n = text.GetLength();
  for (int i = 0; i < n; ++i) {
    const char c = text[i];
    if (c == '\r') {
      if (i + 1 < n && text[i + 1] == '\n') ++i;
      result += "\r\n";
    } else if (c == '\n') {
      result += "\r\n";
    } else {
      result += c;
    }
  }
  return result;
}

// The thumbnail linked to its source: "<A HREF=...><IMG ... ALT=\"name",
// left open for the design to close. An entry without a thumbnail (its
// file was never read or written) shows its file name as the link instead.
CString ThumbnailLink(const CImageFile& entry, const CString& sourceUrl) {
  CString link = "<A HREF=\"" + HtmlName(sourceUrl) + "\">";
  const CImageFile* thumb = entry.thumbnail;
  if (!thumb) return link;
  return link + "<IMG SRC=\"" + LinkName(thumb->fileName) + "\" WIDTH=" + Number(thumb->size.cx) +
         " HEIGHT=" + Number(thumb->size.cy) + " ALT=\"" + HtmlName(thumb->fileName);
}

void Write(CFile& out, const CString& text) {
  const CString page = ShiftJisPageText(text);
  out.Write(page.GetString(), static_cast<UINT>(page.GetLength()));
}

// The name of a picture format the library does not read, known by its
// extension or by its first bytes; empty for any other file.
CString ForeignFormatName(const CString& path) {
  CString extension = CPxFileNameSplit(path).GetExt();
  extension.MakeLower();
  if (extension == "svg" || extension == "svgz") return "SVG";
  char head[64] = {};
  UINT got = 0;
  try {
    CFile file(path, CFile::modeRead | CFile::typeBinary);
    got = file.Read(head, sizeof head);
  } catch (const CFileException&) {
    return CString();
  }
  const std::string start(head, got);
  const size_t text = start.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
  if (text != std::string::npos && (start.compare(text, 5, "<?xml") == 0 || start.compare(text, 4, "<svg") == 0)) {
    return "SVG";
  }
  return CString();
}

// "BMP, PNG, ...": the formats whose files the library reads unattended.
CString ReadableFormats() {
  CString names;
  for (const PxFormatRow& row : PxFormatRows()) {
    if (row.headerless) continue;
    if (!names.IsEmpty()) names += ", ";
    names += row.name;
  }
  return names;
}

// Why path cannot be a picture of the pages, or empty when it can: it is a
// regular file whose format the library knows and whose header it reads.
// The header is read without the library's own box, so that one message
// says it all.
CString WhyNotAPicture(const CString& path) {
  if (!PathExists(path)) return PxFileErrorText(CFileException::fileNotFound);
  if (!IsRegularFile(path)) return kNotRegularFile;
  const PxFormatRow* row = PxFormatRowOf(PxFormatOfPath(path));
  if (row && row->headerless) return CString(row->name) + kHeaderless;
  const CString foreign = ForeignFormatName(path);
  if (!row || !foreign.IsEmpty()) {
    const CString what = foreign.IsEmpty() ? CString(kUnreadFormat) : foreign + kForeignFormat;
    return what + kReadableBefore + ReadableFormats() + kReadableAfter;
  }
  int bitCount = 0;
  CSize size;
  try {
    const std::unique_ptr<CPxPictCoder> coder(NewCoderFor(row->format));
    coder->ReadInfo(path, &bitCount, &size);
  } catch (const CString& text) {
    return text;
  } catch (const CFileException& e) {
    return PxFileErrorText(e.m_cause);
  } catch (const CException& e) {
    return e.GetMessageText();
  } catch (const std::exception& e) {
    return CString(e.what());
  }
  if (size.cx <= 0 || size.cy <= 0) return kUnreadFormat;
  return CString();
}

// path from the top of the file system: a relative one is taken from the
// working folder, as the system takes it. Empty when that is not known.
CString AbsolutePath(const CString& path, const CString& knownCurrent) {
  if (!path.IsEmpty() && path[0] == kPathSeparator) return path;
  const CString current = knownCurrent.IsEmpty() ? CurrentFolder() : knownCurrent;
  return current.IsEmpty() ? CString() : current + kPathSeparator + path;
}
}  // namespace

CMakeHtml::CMakeHtml(CMessageSink& messages) : m_messages(messages) {}
CMakeHtml::~CMakeHtml() = default;

void CMakeHtml::Prepare(CatalogSettings* record) {
  assert(record && "Prepare needs a record");
  if (record->saveDirectory.IsEmpty()) throw CString(kNoSaveDirectory);
  // Without columns or rows there is no page size; refused before any
  // folder is made or any thumbnail written.
  if (record->columnsPerPage == 0 || record->rowsPerPage == 0) throw CString(kNoPageLayout);
  // The page name and the thumbnails' added text are parts of file names in
  // the save folder; a separator in them (from a style file, say) would put
  // files into other folders.
  if (record->htmlFileTitle.Find(kPathSeparator) >= 0) throw CString(kSeparatorInPageName);
  if (record->addedText.Find(kPathSeparator) >= 0) throw CString(kSeparatorInAddedText);

  record->saveDirectory = dryRun ? WithSeparator(record->saveDirectory) : CheckSaveFolder(record->saveDirectory, m_messages);
  if (record->designType == kDesignModern) CheckFolderInSaveFolder(record->saveDirectory, CModernPages::kViewerFolder);
  m_manifest = std::make_unique<CCatalogManifest>(record->saveDirectory);

  CString& title = record->htmlFileTitle;
  if (title.IsEmpty()) title = kDefaultHtmlFileTitle;
  CString lower = title;
  lower.MakeLower();
  if (const int html = lower.Find(".html"); html >= 0) {
    title.Delete(html, 5);
  } else if (const int htm = lower.Find(".htm"); htm >= 0) {
    title.Delete(htm, 4);
  }
  m_manifest->SetPageName(title);
  settings = record;
}

void CMakeHtml::Make(CImageFileSource* source, const std::vector<RunRowNames>* names) {
  assert(settings && "Make needs Prepare first");
  m_pages = 0;
  m_removedFiles.clear();
  if (settings->columnsPerPage == 0 || settings->rowsPerPage == 0) throw CString(kNoPageLayout);
  view = source;
  m_copiedPictures.clear();
  assert((!names || static_cast<int>(names->size()) == source->GetEntryCount()) && "one name set per row");
  m_names = names;
  m_failedCopies = 0;
  // Asked once for every link of the pages; the working folder stays.
  struct CurrentFolderScope {
    CString& known;
    explicit CurrentFolderScope(CString& k) : known(k) { known = CurrentFolder(); }
    ~CurrentFolderScope() { known = CString(); }
  } currentFolder(m_currentFolder);
  // The thumbnails and copies of a catalog all lie in the save directory.
  NoteWrittenNames(names);

  backgroundName = CopyToDirectory(settings->backgroundImage);
  if (settings->pagerKind == kPagerImage) {
    firstLinkedName = CopyToDirectory(settings->firstLinked);
    nextLinkedName = CopyToDirectory(settings->nextLinked);
    prevLinkedName = CopyToDirectory(settings->prevLinked);
    firstUnlinkedName = CopyToDirectory(settings->firstUnlinked);
    nextUnlinkedName = CopyToDirectory(settings->nextUnlinked);
    prevUnlinkedName = CopyToDirectory(settings->prevUnlinked);
  }

  const long long count = view->GetEntryCount();
  // 64 bits: columns x rows may pass the range of 32.
  const std::uint64_t perPage = std::uint64_t{settings->columnsPerPage} * settings->rowsPerPage;
  const int pages = static_cast<int>((static_cast<std::uint64_t>(count) + perPage - 1) / perPage);
  m_pages = pages;
  m_modernFiles.clear();
  if (settings->designType == kDesignModern) {
    // What a writer killed there left (the save folder's are gone already,
    // with the thumbnails' run).
    RemoveAbandonedTempFiles(settings->saveDirectory + CModernPages::kViewerFolder);
    CModernPages modern(*this);
    modern.Write(perPage, pages);
    // Albums give the top album its own number of pages.
    m_pages = modern.TopPages();
    m_modernFiles = modern.AddedFiles();
  } else {
    // A design the pages do not know shows its box on this thread.
    const bool known = settings->designType == kDesignSimple || settings->designType == kDesignTable;
    WriteEach(pages, known ? jobs : 1, [&](int index) {
      const int page = index + 1;
      const long long first = static_cast<long long>(perPage * static_cast<std::uint64_t>(page - 1));
      const long long last = page == pages ? count - 1 : first + static_cast<long long>(perPage) - 1;
      WritePage(page, pages, static_cast<int>(first), static_cast<int>(last));
    });
  }
  WriteManifest(m_pages);
}

void CMakeHtml::NoteWrittenNames(const std::vector<RunRowNames>* names) {
  m_writtenNames.clear();
  if (!names) return;
  for (const RunRowNames& row : *names) {
    for (const CString* path : {&row.result, &row.copy}) {
      if (!path->IsEmpty()) m_writtenNames.insert(CPxFileNameSplit(*path).GetFileName().Str());
    }
  }
}

bool CMakeHtml::IsTakenName(const CString& name) const {
  if (m_writtenNames.count(name.Str()) != 0) return true;
  const CString path = settings->saveDirectory + name;
  return PathExists(path) && !(m_manifest && m_manifest->EarlierClaimsForThisCatalog(path));
}

void CMakeHtml::WriteManifest(int pages) {
  // An empty list makes no catalog, and leaves no manifest.
  if (!m_manifest || view->GetEntryCount() == 0) return;
  CCatalogManifest& manifest = *m_manifest;
  const CString& folder = settings->saveDirectory;
  for (int row = 0; row < view->GetEntryCount(); ++row) {
    const CImageFile& entry = *view->GetEntry(row);
    if (entry.thumbnail) manifest.Add(CCatalogManifest::kThumbnail, entry.thumbnail->path);
    if (entry.doubleThumbnail) manifest.Add(CCatalogManifest::kThumbnail, entry.doubleThumbnail->path);
    for (const CImageFile* view : {entry.view.get(), entry.doubleView.get()}) {
      if (view) manifest.Add(CCatalogManifest::kView, view->path);
    }
    const CString copy = m_names ? (*m_names)[static_cast<size_t>(row)].copy : CString();
    if (copy.IsEmpty()) continue;
    // A copy whose source was deleted is the picture itself now.
    if (!PathExists(entry.path)) {
      manifest.Remove(copy);
    } else if (!IsSameFile(entry.path, copy)) {
      manifest.Add(CCatalogManifest::kCopy, copy, entry.path);
    }
  }
  for (const std::string& name : m_copiedPictures) manifest.Add(CCatalogManifest::kPicture, folder + name.c_str());
  for (int page = 1; page <= pages; ++page) manifest.Add(CCatalogManifest::kPage, PagePath(page, pages));
  if (settings->designType == kDesignModern) {
    const CModernPages modern(*this);
    manifest.Add(CCatalogManifest::kStylesheet, folder + modern.StylesheetName());
    for (const auto& [kind, path] : m_modernFiles) manifest.Add(kind, path);
    for (int row = 0; row < view->GetEntryCount(); ++row) {
      const CImageFile& entry = *view->GetEntry(row);
      if (!entry.thumbnail) continue;
      manifest.Add(CCatalogManifest::kViewer,
                   CString(CModernPages::kViewerFolder) + kPathSeparator + CModernPages::ViewerName(entry));
    }
  }
  if (!styleFile.IsEmpty()) {
    // Spelled as the user gave it; the folder decides.
    const CPxFileNameSplit split(styleFile);
    const CString styleFolder = split.GetDir().IsEmpty() ? CString(".") : split.GetDir();
    if (IsSameFile(styleFolder, folder)) manifest.Add(CCatalogManifest::kStyleFile, folder + split.GetFileName());
  }
  if (removeStale) m_removedFiles = manifest.RemoveStale();
  manifest.Write();
}

CMakeHtml::RunPlan CMakeHtml::Plan(CImageFileSource* source, const CMakeThumbnail& maker) {
  assert(settings && m_manifest && "Plan needs Prepare first");
  RunPlan plan;
  CCatalogManifest& manifest = *m_manifest;
  const CString& folder = settings->saveDirectory;
  const std::vector<RunRowNames>& names = maker.Names();
  const bool modern = settings->designType == kDesignModern;
  const int count = source->GetEntryCount();
  if (count == 0) return plan;
  const std::uint64_t perPage = std::uint64_t{settings->columnsPerPage} * settings->rowsPerPage;
  int pages = static_cast<int>((static_cast<std::uint64_t>(count) + perPage - 1) / perPage);
  std::vector<std::pair<const char*, CString>> modernFiles;
  if (modern) {
    view = source;
    NoteWrittenNames(&names);
    CModernPages pagesOfDesign(*this);
    pagesOfDesign.Settle(perPage, pages);
    pages = pagesOfDesign.TopPages();
    modernFiles = pagesOfDesign.AddedFiles();
  }
  auto note = [&](const char* kind, const CString& path, bool written) {
    manifest.Add(kind, path);
    if (written) plan.written.push_back(path);
  };
  std::vector<CString> viewers;
  for (int row = 0; row < count; ++row) {
    const CImageFile& entry = *source->GetEntry(row);
    const RunRowNames& rowNames = names[static_cast<size_t>(row)];
    note(CCatalogManifest::kThumbnail, rowNames.result, !maker.KeepsThumbnailFile(entry));
    for (const CMakeThumbnail::FurtherFile& file : maker.FurtherFilesOf(entry)) {
      note(file.kind, file.path, !maker.KeepsFurtherFile(entry, file));
    }
    if (!rowNames.copy.IsEmpty() && !IsSameFile(entry.path, rowNames.copy)) {
      note(CCatalogManifest::kCopy, rowNames.copy, !maker.KeepsCopy(entry));
    }
    if (modern) {
      viewers.push_back(folder + CModernPages::kViewerFolder + kPathSeparator +
                        FittedFileName(CPxFileNameSplit(rowNames.result).GetFileName() + ".html"));
    }
  }
  if (modern) note(CCatalogManifest::kStylesheet, folder + CModernPages(*this).StylesheetName(), true);
  for (int page = 1; page <= pages; ++page) note(CCatalogManifest::kPage, PagePath(page, pages), true);
  for (const CString& viewer : viewers) note(CCatalogManifest::kViewer, viewer, true);
  for (const auto& [kind, path] : modernFiles) note(kind, path, true);
  plan.written.push_back(folder + CCatalogManifest::kFileName);
  if (removeStale) plan.removed = manifest.StaleFiles();
  return plan;
}

CString CMakeHtml::PageMark(int page, int pages) {
  if (pages == 1) return CString();
  return " (" + Number(page) + "/" + Number(pages) + ")";
}

CString CMakeHtml::SourceUrl(int row) const { return SourceUrl(row, settings->saveDirectory); }

CString CMakeHtml::SourceUrl(int row, const CString& pageFolder) const {
  if (m_names) {
    const CString& copy = (*m_names)[static_cast<size_t>(row)].copy;
    if (!copy.IsEmpty()) {
      return RelativeUrlPath(pageFolder, settings->saveDirectory + CPxFileNameSplit(copy).GetFileName());
    }
  }
  // Not copied: linked where it lies.
  const CImageFile& entry = *view->GetEntry(row);
  const CString folder = AbsolutePath(pageFolder, m_currentFolder);
  const CString source = AbsolutePath(entry.path, m_currentFolder);
  if (folder.IsEmpty() || source.IsEmpty()) {
    return RelativeUrlPath(pageFolder, settings->saveDirectory + entry.fileName);
  }
  return RelativeUrlPath(folder, source);
}

CString CMakeHtml::PageName(int page, int pages) const {
  return NumberedPageName(settings->htmlFileTitle, page, pages);
}

CString CMakeHtml::PagePath(int page, int pages) const { return settings->saveDirectory + PageName(page, pages); }

// The name the pages use for the picture, or empty when they go without
// it: a file that is not a picture, or a copy that failed.
CString CMakeHtml::CopyToDirectory(const CString& source) {
  if (source.IsEmpty()) return CString();
  if (const CString why = WhyNotAPicture(source); !why.IsEmpty()) {
    m_messages.Show(RunMessage{source + " :\n" + why + kPictureLeftOut});
    ++m_failedCopies;
    return CString();
  }
  const CString own = CPxFileNameSplit(source).GetFileName();
  // An image that already lies in the save directory is its own target:
  // there is nothing to copy and nothing to ask.
  if (IsSameFile(source, settings->saveDirectory + own)) return own;
  // A file this run wrote (a row's thumbnail or copy, another picture of
  // the pages) keeps its name; the picture takes the next free number.
  CString name = own;
  for (int number = 2; m_writtenNames.count(name.Str()) != 0; ++number) {
    name = FittedFileName(NumberedFileName(own, number));
  }
  const CString target = settings->saveDirectory + name;
  // Another file of that name is replaced only after a Yes; after a No the
  // pages show the file that is there.
  const RunMessage replace{target + kAskOverwrite, CString(), MessageButtons::YesNo};
  if (PathExists(target) && m_messages.Show(replace) != MessageAnswer::Yes) return name;
  try {
    CopyFileTo(source, target, false);
  } catch (const CFileException& e) {
    m_messages.Show(RunMessage{target + " :\n" + PxFileErrorText(e.m_cause) + kCopyFailed});
    ++m_failedCopies;
    return CString();
  }
  m_writtenNames.insert(name.Str());
  m_copiedPictures.insert(name.Str());
  return name;
}

void CMakeHtml::WritePage(int page, int pages, int first, int last) {
  const CString path = PagePath(page, pages);
  try {
    CReplaceFile replace(path, CReplaceFile::Temporary::kUnnamed);
    CFile out(replace, CFile::modeWrite | CFile::typeBinary);
    Write(out, "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2 Final//EN\">\r\n");
    Write(out, "<HTML>\r\n");
    Write(out, Head(page, pages));
    Write(out, BodyTag());
    Write(out, Title(page, pages));
    if (settings->pagerBelow == 0) {
      Write(out, Pager(page, pages));
      WriteCatalog(out, first, last);
    } else {
      WriteCatalog(out, first, last);
      Write(out, Pager(page, pages));
    }
    Write(out, "</BODY>\r\n</HTML>\r\n");
    out.Close();
    replace.Commit();
  } catch (const CFileException&) {
    throw path + kCannotCreate;
  }
}

CString CMakeHtml::Head(int page, int pages) const {
  return "<HEAD>\r\n\t<TITLE>" + settings->pageTitle + PageMark(page, pages) + "</TITLE>\r\n" + kGenerator +
         WithPageLineEnds(settings->headText) + "\r\n</HEAD>\r\n";
}

CString CMakeHtml::BodyTag() const {
  struct Attribute {
    const char* name;
    const CString& value;
  };
  const Attribute colours[] = {
      {" TEXT=\"", settings->textColor},         {" LINK=\"", settings->linkColor},
      {" VLINK=\"", settings->visitedLinkColor}, {" ALINK=\"", settings->activeLinkColor},
      {" BGCOLOR=\"", settings->backgroundColor},
  };
  CString tag = "<BODY";
  for (const Attribute& colour : colours) {
    if (!colour.value.IsEmpty()) tag += colour.name + colour.value + "\"";
  }
  if (!backgroundName.IsEmpty()) tag += " BACKGROUND=\"" + LinkName(backgroundName) + "\"";
  return tag + ">\r\n\r\n";
}

CString CMakeHtml::Title(int page, int pages) const {
  return "<H2 CLASS=\"Title\"" + Align(settings->titleAlign) + ">" + settings->pageTitle + PageMark(page, pages) +
         "</H2>\r\n";
}

CString CMakeHtml::PageLink(const PageNamer& nameOf, int page) { return "<A HREF=\"" + LinkName(nameOf(page)) + "\">"; }

CString CMakeHtml::PagerItems(int page, int pages, bool imageTexts) const {
  return PagerItems(page, pages, [&](int q) { return PageName(q, pages); }, imageTexts);
}

CString CMakeHtml::PagerItems(int page, int pages, const PageNamer& nameOf, bool imageTexts) const {
  if (pages == 1) return CString();
  if (settings->pagerKind == kPagerText) return TextPagerItems(page, nameOf, pages);
  if (settings->pagerKind == kPagerImage) return ImagePagerItems(page, nameOf, pages, imageTexts);
  if (settings->pagerKind == kPagerNumber) return NumberPagerItems(page, nameOf, pages);
  return CString();
}

CString CMakeHtml::Pager(int page, int pages) const {
  if (pages == 1) return CString();
  return "<P CLASS=\"Pager\"" + Align(settings->pagerAlign) + ">\r\n" + PagerItems(page, pages) + "\r\n</P>\r\n\r\n";
}

// First, next and previous; the items that lead nowhere are plain text.
CString CMakeHtml::TextPagerItems(int page, const PageNamer& nameOf, int pages) const {
  const CString& first = settings->firstLinked;
  const CString& next = settings->nextLinked;
  const CString& prev = settings->prevLinked;
  if (page == 1) return first + " , " + PageLink(nameOf, 2) + next + "</A>" + " , " + prev + "\r\n";
  const CString firstItem = PageLink(nameOf, 1) + first + "</A>";
  const CString prevItem = PageLink(nameOf, page - 1) + prev + "</A>\r\n";
  if (page == pages) return firstItem + " , " + next + " , " + prevItem;
  return firstItem + " , " + PageLink(nameOf, page + 1) + next + "</A>" + " , " + prevItem;
}

// Each item only when its image was given; the unlinked images stand for
// the items that lead nowhere. With texts, each image says which item it
// is (the classic pages are written without them).
CString CMakeHtml::ImagePagerItems(int page, const PageNamer& nameOf, int pages, bool texts) const {
  const CString border = Unsigned(settings->pagerImageBorder);
  auto image = [&](const CString& name, const char* text) {
    return "<IMG SRC=\"" + LinkName(name) + "\" border=" + border + (texts ? " alt=\"" + CString(text) + "\"" : "");
  };
  auto linked = [&](int target, const CString& name, const char* text) {
    return name.IsEmpty() ? CString() : PageLink(nameOf, target) + image(name, text) + "></A>";
  };
  auto unlinked = [&](const CString& name, const char* text) {
    return name.IsEmpty() ? CString() : image(name, text) + ">";
  };

  CString items;
  items += page == 1 ? unlinked(firstUnlinkedName, kFirstPageText) : linked(1, firstLinkedName, kFirstPageText);
  items += page == pages ? unlinked(nextUnlinkedName, kNextPageText)
                         : linked(page + 1, nextLinkedName, kNextPageText);
  const CString prev = page == 1 ? unlinked(prevUnlinkedName, kPreviousPageText)
                                 : linked(page - 1, prevLinkedName, kPreviousPageText);
  if (!prev.IsEmpty()) items += prev + "\r\n";
  return items;
}

CString CMakeHtml::NumberPagerItems(int page, const PageNamer& nameOf, int pages) const {
  CString items;
  for (int q = 1; q <= pages; ++q) {
    items += q == page ? Number(q) : PageLink(nameOf, q) + Number(q) + "</A>";
    items += " ";
  }
  return items;
}

void CMakeHtml::WriteCatalog(CFile& out, int first, int last) const {
  Write(out, "<P CLASS=\"Catalog\">\r\n");
  if (settings->designType == kDesignSimple) {
    for (int row = first; row <= last; ++row) Write(out, SimpleItem(row));
  } else if (settings->designType == kDesignTable) {
    WriteTable(out, first, last);
  } else {
    m_messages.Show(RunMessage{kUnknownDesign});
  }
  Write(out, "</P>\r\n\r\n");
}

void CMakeHtml::WriteTable(CFile& out, int first, int last) const {
  CString table = "<TABLE";
  if (settings->tableBorder != 0) table += " BORDER=\"" + Unsigned(settings->tableBorder) + "\"";
  if (settings->tableCellSpacing != 0) table += " CELLSPACING=\"" + Unsigned(settings->tableCellSpacing) + "\"";
  if (settings->tableCellPadding != 0) table += " CELLPADDING=\"" + Unsigned(settings->tableCellPadding) + "\"";
  if (!settings->tableBackgroundColor.IsEmpty()) table += " BGCOLOR=\"" + settings->tableBackgroundColor + "\"";
  Write(out, table + Align(settings->tableAlign) + ">\r\n");

  int row = first;
  for (unsigned int tableRow = 0; tableRow < settings->rowsPerPage && row <= last; ++tableRow) {
    Write(out, "<TR ALIGN=\"center\">\r\n");
    for (unsigned int column = 0; column < settings->columnsPerPage && row <= last; ++column, ++row) {
      Write(out, TableCell(row));
    }
    Write(out, "</TR>\r\n");
  }
  Write(out, "</TABLE>\r\n");
}

CString CMakeHtml::SimpleItem(int row) const {
  const CImageFile& entry = *view->GetEntry(row);
  if (!entry.thumbnail) return ThumbnailLink(entry, SourceUrl(row)) + HtmlName(entry.fileName) + "</A>\r\n";
  return ThumbnailLink(entry, SourceUrl(row)) + "\"" + "></A>\r\n";
}

CString CMakeHtml::TableCell(int row) const {
  const CImageFile& entry = *view->GetEntry(row);
  CString cell = "\t<TD>" + ThumbnailLink(entry, SourceUrl(row));
  if (entry.thumbnail) {
    cell += "\">";
    if (settings->captionFileName != 0) cell += "<BR>" + HtmlName(entry.fileName);
  } else {
    cell += HtmlName(entry.fileName);
  }
  if (settings->captionImageSize != 0) cell += "<BR>" + Number(entry.size.cx) + "x" + Number(entry.size.cy);
  return cell + "</A>" + "</TD>\r\n";
}
