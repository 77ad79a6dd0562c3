#include "glimmerdex/engine/MakeThumbnail.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <memory>

#include "glimmerdex/engine/CatalogFileRecord.h"
#include "glimmerdex/engine/CatalogManifest.h"
#include "glimmerdex/engine/ImageFile.h"
#include "glimmerdex/engine/ImageFileSource.h"
#include "glimmerdex/engine/WriteEach.h"
#include "glimmerdex/engine/SaveFolder.h"
#include "pixora/coders/PxFormatTable.h"
#include "pixora/coders/PxPictCoder.h"
#include "pixora/coders/PxStoredOrientation.h"
#include "pixora/pixels/PxOrientation.h"
#include "pixora/image/PxFailureBox.h"
#include "pixora/image/PxImage.h"
#include "pixora/zoom/PxPictEffectZoom.h"
#include "pixora/zoom/PxZoomOutRows.h"
#include "platform/files/FileException.h"
#include "platform/files/FileSystem.h"
#include "platform/files/ReplaceFile.h"
#include "utilora/PxFileNameSplit.h"

namespace {
const char kReadFailed[] = "画像の読み出しに失敗しました。\nこのファイルの処理を中止します。";
const char kReduceFailed[] = "画像の縮小に失敗しました。\nこのファイルの処理を中止します。";
const char kWriteFailed[] = "画像の書き込みに失敗しました。\nこのファイルの処理を中止します。";
const char kCopyFailed[] = "\n元ファイルをコピーできませんでした。";
const char kResultMissing[] = ";\n書き込んだファイルが見つからないため、元ファイルを削除しませんでした。";
const char kCopyDiffers[] = ";\nコピーの内容が元ファイルと一致しないため、元ファイルを削除しませんでした。";
const char kDeleteReadOnly[] = ";\n元ファイルが読みとり専用で削除できませんでした。";
const char kDeleteNotFound[] = ";\n元ファイルが見つからず削除できませんでした。";
const char kDeleteFailed[] = ";\n元ファイルが削除できませんでした。";

// The rows of the source's width the reduction holds while a picture is
// read: the row being written, its conversion, the row of the row pass and
// the column sums.
constexpr unsigned long long kRowsHeld = 4;

// What a read and a write hold whatever the picture's size: the coders'
// tables, states and file buffers, and the thumbnail's writer (a few
// hundred kilobytes as measured).
constexpr unsigned long long kFixedBytes = 1ull << 20;

// Needs are held at 2^62, so that sums of a few cannot overflow.
constexpr unsigned long long kNeedCap = 1ull << 62;

unsigned long long AddNeeds(unsigned long long a, unsigned long long b) {
  return std::min(std::min(a, kNeedCap) + std::min(b, kNeedCap), kNeedCap);
}

// The pixel bytes of a picture as CPxPict lays it out: rows padded to
// 32 bits.
unsigned long long PictureBytes(long long width, long long height, int bitCount) {
  if (width <= 0 || height <= 0) return 0;
  const unsigned long long row =
      (static_cast<unsigned long long>(width) * static_cast<unsigned long long>(bitCount) + 31) / 32 * 4;
  const unsigned long long rows = static_cast<unsigned long long>(height);
  return row > kNeedCap / rows ? kNeedCap : row * rows;
}

// The size the resampling makes from a picture of size: exact for area
// averaging; for the other methods the larger of the box and the source
// enlarged by the numerator, which bounds every one of them.
CSize ReducedSize(const PxZoomRequest& zoom, CSize size) {
  if (zoom.method == kPxZoomAreaAveraging) {
    if (zoom.bySize) return CSize(zoom.width, zoom.height);
    if (zoom.numerator <= 0 || zoom.denominator <= 0) return CSize(0, 0);
    const long long n = zoom.numerator;
    const long long d = zoom.denominator;
    auto scaled = [&](long long v) { return static_cast<int>(std::min<long long>(n * v / d, INT_MAX)); };
    return CSize(scaled(size.cx), scaled(size.cy));
  }
  const long long n = std::max(zoom.numerator, 1);
  auto enlarged = [&](long long v) { return static_cast<int>(std::min<long long>(n * v, INT_MAX)); };
  return CSize(std::max(zoom.width, enlarged(size.cx)), std::max(zoom.height, enlarged(size.cy)));
}

// A copy's record names the thumbnail settings of its run: a manifest of
// other settings keeps nothing.
std::string CopySettings(const std::string& thumbnailSettings) { return "copy " + thumbnailSettings; }

const char* DeleteFailureText(int error) {
  if (error == EACCES) return kDeleteReadOnly;
  if (error == ENOENT) return kDeleteNotFound;
  return kDeleteFailed;
}
}  // namespace

CMakeThumbnail::CMakeThumbnail() = default;
CMakeThumbnail::~CMakeThumbnail() = default;

void CMakeThumbnail::SetFormat(int format) {
  if (format == 0) extension = ".bmp";
  if (format == 1) extension = ".png";
  if (format == 2) extension = ".jpeg";
}

void CMakeThumbnail::SetOutputDirectory(CString dir, CMessageSink& questions) {
  if (dir.IsEmpty()) return;
  CheckSaveFolder(dir, questions);
  outputDirectory = dir;
}

void CMakeThumbnail::SetAddedText(CString text) { addedText = text; }

namespace {
// 1 also when the file cannot be opened now: the read then fails itself.
int StoredOrientationOf(const CString& path) {
  try {
    return ReadStoredOrientation(path);
  } catch (const CFileException&) {
    return 1;
  }
}

}  // namespace

namespace {
// What a file's header says of the memory its read takes; size 0 x 0 when
// it cannot be read (neither can the picture, which fails at once).
struct HeaderNeed {
  CSize size;
  int delivered = 0;                // bits per pixel of the picture as read
  unsigned long long working = 0;  // what the reader holds beside its rows
  bool rowsInOrder = false;
};

HeaderNeed ReadHeaderNeed(const CImageFile& entry) {
  HeaderNeed need;
  // Deeper files are delivered as 24 or 32 bits per pixel.
  const auto delivered = [](int bitCount) { return bitCount <= 8 ? bitCount : bitCount <= 24 ? 24 : 32; };
  if (entry.readMemory.known && entry.size.cx > 0 && entry.size.cy > 0) {
    // The header the entry was made from, read as this would read it.
    need.size = entry.size;
    need.delivered = delivered(entry.bitCount);
    need.working = entry.readMemory.workingBytes;
    need.rowsInOrder = entry.readMemory.rowsInOrder;
    return need;
  }
  try {
    std::unique_ptr<CPxPictCoder> coder(NewCoderFor(CPxImage::FindFormat(entry.path)));
    if (!coder) return need;
    int bitCount = 0;
    CSize size;
    coder->ReadInfo(entry.path, &bitCount, &size);
    need.size = size;
    need.delivered = delivered(bitCount);
    need.working = coder->GetReadWorkingBytes();
    need.rowsInOrder = coder->ReadsRowsInOrder();
  } catch (...) {
    need = HeaderNeed{};
  }
  return need;
}

// The picture read whole, what its reader holds, and one more picture of
// its size at 24 bits (a conversion, a cut).
unsigned long long WholePictureNeed(const HeaderNeed& header) {
  const CSize size = header.size;
  unsigned long long need = AddNeeds(PictureBytes(size.cx, size.cy, header.delivered), header.working);
  return AddNeeds(need, PictureBytes(size.cx, size.cy, 24));
}
}  // namespace

namespace {
// The target of request from a picture of size, where it reduces the
// picture (no side larger); 0 x 0 elsewhere.
CSize ReductionTarget(CSize size, const PxZoomRequest& request) {
  CPxPictEffectZoom::ZoomOutPlan plan;
  if (!CPxPictEffectZoom::PlanZoomOut(size, request, plan)) return CSize(0, 0);
  if (plan.target.cx > size.cx || plan.target.cy > size.cy) return CSize(0, 0);
  return plan.target;
}

// What a further reduction holds beside the rows all share: its target,
// its row of sums (at most 64 bits a channel) and its row pass's row, and
// the tables of both axes.
unsigned long long FurtherReductionBytes(CSize source, CSize target) {
  const unsigned long long width = static_cast<unsigned long long>(target.cx);
  const unsigned long long axes =
      12ull * (static_cast<unsigned long long>(source.cx) + source.cy + target.cx + target.cy);
  return AddNeeds(PictureBytes(target.cx, target.cy, 24), 3 * width * 9 + axes);
}

// The further size of request made of the whole picture (RGB 24), where it
// reduces it; null elsewhere and where it cannot be made.
std::unique_ptr<CPxPict> ReducedCopy(const CPxPict& whole, const PxZoomRequest& request) {
  if (ReductionTarget(whole.GetSize(), request).cx == 0) return nullptr;
  CPxPictEffectZoom zoom;
  try {
    return std::unique_ptr<CPxPict>(zoom.Zoom(&whole, request));
  } catch (const CString&) {
    return nullptr;
  }
}
}  // namespace

const std::vector<CMakeThumbnail::FurtherFile>& CMakeThumbnail::FurtherFilesOf(const CImageFile& entry) const {
  static const std::vector<FurtherFile> none;
  const auto it = m_rowOf.find(&entry);
  return it == m_rowOf.end() || it->second >= m_furtherFiles.size() ? none : m_furtherFiles[it->second];
}

std::vector<CMakeThumbnail::FurtherFile> CMakeThumbnail::PlanFurtherFiles(const CImageFile& entry) const {
  std::vector<FurtherFile> files;
  const RunRowNames* names = NamesOf(entry);
  if (!furtherSizes || !names || names->doubleThumbnail.IsEmpty()) return files;
  CSize size = entry.size;
  if (size.cx <= 0 || size.cy <= 0) return files;
  if (autoOrient != 0 && OrientationTransposes(StoredOrientationOf(entry.path))) std::swap(size.cx, size.cy);
  // The thumbnail at twice its size, by the same area averaging.
  if (zoom.method == kPxZoomAreaAveraging) {
    PxZoomRequest twice = zoom;
    if (twice.bySize) {
      twice.width *= 2;
      twice.height *= 2;
    } else {
      twice.numerator *= 2;
    }
    if (ReductionTarget(size, twice).cx > 0) {
      files.push_back({names->doubleThumbnail, CCatalogManifest::kThumbnail, twice, ThumbnailSettings() + " size:2x"});
    }
  }
  if (viewSize <= 0) return files;
  const std::string view = ThumbnailSettings() + " view:" + std::to_string(viewSize);
  const long long longSide = std::max(size.cx, size.cy);
  if (longSide > viewSize) {
    files.push_back({names->view, CCatalogManifest::kView, PxZoomToLongSide(viewSize), view});
    if (longSide >= 2ll * viewSize) {
      files.push_back({names->doubleView, CCatalogManifest::kView, PxZoomToLongSide(2 * viewSize), view + " size:2x"});
    }
  } else if (!PxBrowsersShow(static_cast<EPictFormat>(entry.format))) {
    // A picture browsers cannot show is viewed at its own size.
    files.push_back({names->view, CCatalogManifest::kView, PxZoomRequest(), view});
  }
  return files;
}

const RunRowNames* CMakeThumbnail::NamesOf(const CImageFile& entry) const {
  const auto it = m_rowOf.find(&entry);
  return it == m_rowOf.end() || it->second >= m_names.size() ? nullptr : &m_names[it->second];
}

unsigned long long CMakeThumbnail::MemoryNeed(const CImageFile& entry) const {
  if (KeepsThumbnail(entry)) return 0;
  const HeaderNeed header = ReadHeaderNeed(entry);
  const CSize size = header.size;
  if (size.cx <= 0 || size.cy <= 0) return 0;
  // The reduction turns the picture to its stored orientation as it reads
  // it, unless the turn swaps width and height: that picture is read whole.
  const int orientation = autoOrient != 0 ? StoredOrientationOf(entry.path) : 1;
  CPxPictEffectZoom::ZoomOutPlan plan;
  if (!OrientationTransposes(orientation) && CPxZoomOutRows::PlanReduction(size, header.delivered, zoom, plan)) {
    // Reduced while it is read: the target, a few rows and the reader's own
    // memory, and the whole picture as delivered only where the reader
    // writes its rows in another order.
    unsigned long long need = AddNeeds(PictureBytes(plan.target.cx, plan.target.cy, 24), header.working);
    need = AddNeeds(need, kRowsHeld * PictureBytes(size.cx, 1, 32));
    if (!header.rowsInOrder) need = AddNeeds(need, PictureBytes(size.cx, size.cy, header.delivered));
    // The further sizes reduced from the same rows.
    for (const FurtherFile& file : FurtherFilesOf(entry)) {
      need = AddNeeds(need, FurtherReductionBytes(size, ReductionTarget(size, file.request)));
    }
    return AddNeeds(need, kFixedBytes);
  }
  // Read whole, turned in a copy, converted (unless it is 24 bits already)
  // and reduced.
  const CSize reduced = ReducedSize(zoom, size);
  unsigned long long need = header.delivered == 24
                                ? AddNeeds(PictureBytes(size.cx, size.cy, 24), header.working)
                                : WholePictureNeed(header);
  if (orientation != 1) need = AddNeeds(need, PictureBytes(size.cx, size.cy, header.delivered));
  // The further sizes, made of the whole picture before it is reduced (a
  // turn that swaps the sides swaps theirs).
  CSize turned = size;
  if (OrientationTransposes(orientation)) std::swap(turned.cx, turned.cy);
  for (const FurtherFile& file : FurtherFilesOf(entry)) {
    need = AddNeeds(need, FurtherReductionBytes(turned, ReductionTarget(turned, file.request)));
  }
  return AddNeeds(AddNeeds(need, PictureBytes(reduced.cx, reduced.cy, 24)), kFixedBytes);
}

unsigned long long CMakeThumbnail::ConversionNeed(const CImageFile& entry) const {
  const HeaderNeed header = ReadHeaderNeed(entry);
  if (header.size.cx <= 0 || header.size.cy <= 0) return 0;
  const CSize size = header.size;
  unsigned long long need = AddNeeds(PictureBytes(size.cx, size.cy, header.delivered), header.working);
  return AddNeeds(AddNeeds(need, PictureBytes(size.cx, size.cy, 32)), kFixedBytes);
}

void CMakeThumbnail::BeginRun(const CImageFileSource* list, int jobs) {
  m_written.clear();
  m_names.clear();
  m_results.clear();
  m_rowOf.clear();
  m_furtherFiles.clear();
  if (!list) return;
  m_results.resize(static_cast<size_t>(list->GetEntryCount()));
  RunNamingRules rules = NamingRules();
  rules.jobs = jobs;
  m_names = settledNames.size() == static_cast<size_t>(list->GetEntryCount()) ? settledNames
                                                                               : NameRunFiles(*list, rules);
  for (int row = 0; row < list->GetEntryCount(); ++row) m_rowOf[list->GetEntry(row)] = static_cast<size_t>(row);
  {
    const std::lock_guard<std::mutex> lock(m_furtherMutex);
    m_furtherWritten.clear();
  }
  std::set<std::string> folders;
  for (int row = 0; row < list->GetEntryCount(); ++row) {
    m_furtherFiles.push_back(PlanFurtherFiles(*list->GetEntry(row)));
    for (const FurtherFile& file : m_furtherFiles.back()) folders.insert(WithSeparator(CPxFileNameSplit(file.path).GetDir()).Str());
  }
  if (!dryRun && !folders.empty()) {
    // The folders of the further sizes are the catalog's own, made before
    // the first row where a row needs them.
    const CString folder = WithSeparator(outputDirectory);
    const CString views = WithSeparator(folder + kViewFolder);
    const CString twice = WithSeparator(folder + kDoubleSizeFolder);
    const CString twiceViews = WithSeparator(views + kDoubleSizeFolder);
    auto needed = [&](const CString& path) { return folders.count(path.Str()) != 0; };
    if (needed(twice)) FolderInSaveFolder(folder, kDoubleSizeFolder);
    if (needed(views) || needed(twiceViews)) FolderInSaveFolder(folder, kViewFolder);
    if (needed(twiceViews)) FolderInSaveFolder(views, kDoubleSizeFolder);
  }
  if (!dryRun) RemoveAbandonedFiles();
  if (manifest) manifest->jobs = jobs;
  PrepareRecords(*list, jobs);
  if (!dryRun) NoteInManifest(*list);
}

void CMakeThumbnail::RemoveAbandonedFiles() const {
  std::set<std::string> folders;
  for (const RunRowNames& names : m_names) {
    for (const CString* path : {&names.result, &names.copy, &names.doubleThumbnail, &names.view, &names.doubleView}) {
      if (!path->IsEmpty()) folders.insert(CPxFileNameSplit(*path).GetDir().Str());
    }
  }
  for (const std::string& folder : folders) RemoveAbandonedTempFiles(CString(folder.c_str()));
}

std::string CMakeThumbnail::ThumbnailSettings() const {
  const PxZoomRequest& z = zoom;
  return "zoom:" + std::to_string(z.method) + "," + std::to_string(z.bySize ? 1 : 0) + "," + std::to_string(z.width) +
         "," + std::to_string(z.height) + "," + std::to_string(z.numerator) + "," + std::to_string(z.denominator) +
         "," + std::to_string(z.keepAspect ? 1 : 0) + " ext:" + extension.Str() + " quality:" + std::to_string(quality) +
         " orient:" + std::to_string(autoOrient) + (colourProfile != 0 ? " colour:1" : "") + recordedSettings;
}

void CMakeThumbnail::PrepareRecords(const CImageFileSource& list, int jobs) {
  m_records.clear();
  if (!manifest) return;
  m_settings = ThumbnailSettings();
  const std::string& settings = m_settings;
  // The list is read here alone; the rows are checked on the threads, each
  // into its own records.
  const int count = list.GetEntryCount();
  std::vector<std::pair<const CImageFile*, RowRecords*>> rows;
  rows.reserve(static_cast<size_t>(count));
  for (int row = 0; row < count; ++row) {
    const CImageFile* entry = list.GetEntry(row);
    rows.emplace_back(entry, &m_records[entry]);
  }
  WriteEach(count, jobs, [&](int row) {
    const CImageFile& entry = *rows[static_cast<size_t>(row)].first;
    RowRecords& records = *rows[static_cast<size_t>(row)].second;
    const RunRowNames& names = m_names[static_cast<size_t>(row)];
    records.haveSource = GetFileStamp(entry.path, records.source);
    if (!update || !records.haveSource) return;
    CatalogFileRecord earlier;
    RowResult& result = m_results[static_cast<size_t>(row)];
    result.haveStamp = manifest->EarlierRecord(CCatalogManifest::kThumbnail, names.result, earlier) &&
                       GetFileStamp(names.result, result.stamp);
    records.keepThumbnail = result.haveStamp && RecordHolds(earlier, settings, records.source, result.stamp);
    if (!records.keepThumbnail) {
      result.haveStamp = false;
    } else {
      // The kept thumbnail's size for the pages; one that cannot be read so
      // is read on the run's thread, which shows why.
      int bits = 0;
      CSize size;
      if (CImageFile::ReadHeaderQuietly(names.result, bits, size)) {
        result.thumbnail = std::make_unique<CImageFile>(names.result, bits, size);
      }
    }
    for (const FurtherFile& file : FurtherFilesOf(entry)) {
      if (manifest->EarlierRecord(file.kind, file.path, earlier) &&
          RecordStillHolds(earlier, file.made, records.source, file.path)) {
        records.keptFurther.insert(file.path.Str());
      } else {
        records.keepFurther = false;
      }
    }
    records.keepCopy = !names.copy.IsEmpty() &&
                       manifest->EarlierRecord(CCatalogManifest::kCopy, names.copy, earlier) &&
                       RecordStillHolds(earlier, CopySettings(settings), records.source, names.copy);
  });
}

bool CMakeThumbnail::MakeRow(CPxImage& image, int row, const CImageFile& entry, const CString& path,
                             const std::function<void()>& betweenSteps, CMessageSink& messages) const {
  if (!ReduceAndWrite(image, entry, path, betweenSteps, messages)) return false;
  // A thumbnail file an update keeps was noted by BeginRun's checks.
  if (row < 0 || static_cast<size_t>(row) >= m_results.size() || KeepsThumbnailFile(entry)) return true;
  RowResult& result = m_results[static_cast<size_t>(row)];
  result.haveStamp = GetFileStamp(path, result.stamp);
  // The picture as written: its header says the same.
  if (result.haveStamp) result.thumbnail = std::make_unique<CImageFile>(path, image.GetBitCount(), image.GetSize());
  return true;
}

CMakeThumbnail::RowResult* CMakeThumbnail::ResultOf(int row) {
  if (row < 0 || static_cast<size_t>(row) >= m_results.size()) return nullptr;
  RowResult& result = m_results[static_cast<size_t>(row)];
  return result.haveStamp ? &result : nullptr;
}

void CMakeThumbnail::TakeThumbnail(CImageFile& entry, const CString& path, RowResult* result) {
  if (result) {
    m_written.emplace(result->stamp.device, result->stamp.inode);
  } else {
    RememberWritten(path);
  }
  entry.SetThumbnail(result && result->thumbnail ? result->thumbnail.release() : new CImageFile(path));
}

bool CMakeThumbnail::KeepsThumbnail(const CImageFile& entry) const {
  const RowRecords* records = RecordsOf(entry);
  return records && records->keepThumbnail && records->keepFurther;
}

bool CMakeThumbnail::KeepsThumbnailFile(const CImageFile& entry) const {
  const RowRecords* records = RecordsOf(entry);
  return records && records->keepThumbnail;
}

bool CMakeThumbnail::KeepsCopy(const CImageFile& entry) const {
  const RowRecords* records = RecordsOf(entry);
  return records && records->keepCopy;
}

const CMakeThumbnail::RowRecords* CMakeThumbnail::RecordsOf(const CImageFile& entry) const {
  const auto it = m_records.find(&entry);
  return it == m_records.end() ? nullptr : &it->second;
}

void CMakeThumbnail::RecordRow(const CImageFile& entry, const RunRowNames& names, bool copied,
                               const RowResult* result) const {
  const RowRecords* records = RecordsOf(entry);
  if (!manifest || !records || !records->haveSource) return;
  CatalogFileRecord record{m_settings, records->source, {}};
  if (result) {
    record.target = result->stamp;
    manifest->SetRecord(names.result, record);
  } else if (GetFileStamp(names.result, record.target)) {
    manifest->SetRecord(names.result, record);
  }
  for (const FurtherFile& file : FurtherFilesOf(entry)) {
    CatalogFileRecord further{file.made, records->source, {}};
    const bool made = file.path == names.doubleThumbnail ? entry.doubleThumbnail != nullptr
                      : file.path == names.view          ? entry.view != nullptr
                                                         : entry.doubleView != nullptr;
    if (made && GetFileStamp(file.path, further.target)) manifest->SetRecord(file.path, further);
  }
  record.made = CopySettings(record.made);
  if (copied && GetFileStamp(names.copy, record.target)) manifest->SetRecord(names.copy, record);
}

void CMakeThumbnail::NoteInManifest(const CImageFileSource& list) {
  if (!manifest || list.GetEntryCount() == 0) return;
  for (int row = 0; row < list.GetEntryCount(); ++row) {
    const RunRowNames& names = m_names[static_cast<size_t>(row)];
    manifest->Add(CCatalogManifest::kThumbnail, names.result);
    for (const FurtherFile& file : FurtherFilesOf(*list.GetEntry(row))) manifest->Add(file.kind, file.path);
    // A source that lies where its copy would go is the user's picture.
    const CString& source = list.GetEntry(row)->path;
    if (!names.copy.IsEmpty() && !IsSameFile(source, names.copy)) {
      manifest->Add(CCatalogManifest::kCopy, names.copy, source);
    }
  }
  manifest->WriteBeforeFiles();
}

void CMakeThumbnail::WriteManifest() const {
  if (manifest) manifest->Write();
}

RunNamingRules CMakeThumbnail::NamingRules() const {
  RunNamingRules rules;
  rules.folder = outputDirectory;
  rules.besideSource = sameDirectory != 0;
  rules.addedText = addedText;
  rules.addedTextFirst = addAtStart == 1;
  rules.extension = extension;
  rules.copySources = copySource == 1;
  rules.resultMayReplaceSource = resultMayReplaceSource;
  rules.furtherSizes = furtherSizes;
  // A file in the save folder that the catalog's manifest does not claim
  // is the user's.
  if (const CCatalogManifest* claims = manifest) {
    rules.isUsersFile = [claims](const CString& path, const CString& source) {
      return PathExists(path) && !claims->EarlierClaims(path, source);
    };
  }
  return rules;
}

CString CMakeThumbnail::ThumbnailPath(const CImageFile& entry) const { return RulePath(entry, NamingRules()); }

bool CMakeThumbnail::ReduceAndWrite(CPxImage& image, const CImageFile& entry, const CString& path,
                                    const std::function<void()>& betweenSteps, CMessageSink& messages) const {
  if (KeepsThumbnail(entry)) return true;
  // Area averaging reduces the picture while it is read, turned to its
  // stored orientation as it comes, so the full picture is never held;
  // other requests, and a picture whose turn swaps width and height (the
  // image sees to that), are read whole.
  image.SetAutoOrient(autoOrient != 0);
  image.SetColourManaged(colourProfile != 0);
  // The further sizes come from the same rows as the thumbnail; those an
  // update run keeps are not made again.
  std::vector<FurtherFile> files;
  for (const FurtherFile& file : FurtherFilesOf(entry)) {
    if (!KeepsFurtherFile(entry, file)) files.push_back(file);
  }
  std::vector<PxZoomRequest> requests;
  for (const FurtherFile& file : files) requests.push_back(file.request);
  std::vector<std::unique_ptr<CPxPict>> made;
  const CPxImage::ReadResult read = zoom.method == kPxZoomAreaAveraging
                                        ? image.ReadFileZoomedOut(entry.path, zoom, requests, made)
                                        : (image.ReadFile(entry.path) ? CPxImage::ReadWhole : CPxImage::ReadFailed);
  made.resize(files.size());
  if (read == CPxImage::ReadFailed) {
    messages.Show(RunMessage{kReadFailed});
    return false;
  }
  image.SetQuality(quality);
  if (read == CPxImage::ReadWhole) {
    // A picture that cannot be converted (the conversion has shown why) or
    // resampled (too small for the ratio, say) fails its row as an
    // unreadable one does: the library's box names the file and the cause,
    // then the row's own box.
    image.Effect(CPxImage::EffectToRgb24);
    betweenSteps();
    const CPxPict* pict = image.GetPict();
    const bool converted = pict && pict->GetPictType() == PictTypeRgb && pict->GetBitCount() == 24;
    // The further sizes of the whole picture, before it is reduced.
    for (size_t i = 0; converted && i < files.size(); ++i) made[i] = ReducedCopy(*pict, files[i].request);
    const CString prefix = entry.path + "\n";
    if (!converted || !PxRunShowingFailures(prefix, prefix, prefix, [&] { image.EffectZoom(zoom); })) {
      messages.Show(RunMessage{kReduceFailed});
      return false;
    }
  }
  // Before the thumbnail's colours are turned: the further sizes take the
  // same profile. A thumbnail an update run keeps is not written again
  // (its further sizes are made anew).
  if (!WriteFurther(image, entry, files, made, messages)) return false;
  if (KeepsThumbnailFile(entry)) return true;
  // The colours are turned to sRGB on the reduced picture, so that the
  // reduction averages the stored values and the turn costs a fraction of
  // the pixels.
  if (!image.ConvertToSrgb()) {
    messages.Show(RunMessage{kReduceFailed});
    return false;
  }
  betweenSteps();
  return WriteResult(image, entry, path, messages);
}

bool CMakeThumbnail::WriteFurther(const CPxImage& image, const CImageFile& entry,
                                  const std::vector<FurtherFile>& files,
                                  std::vector<std::unique_ptr<CPxPict>>& made, CMessageSink& messages) const {
  for (size_t i = 0; i < files.size(); ++i) {
    if (!made[i]) continue;
    CPxImage further;
    further.SetStopFlag(image.GetStopFlag());
    further.SetPict(made[i].release());
    further.SetColourProfile(image.GetColourProfile());
    if (!further.ConvertToSrgb()) {
      messages.Show(RunMessage{kReduceFailed});
      return false;
    }
    further.SetQuality(quality);
    if (!WriteResult(further, entry, files[i].path, messages)) return false;
    const std::lock_guard<std::mutex> lock(m_furtherMutex);
    m_furtherWritten.insert(files[i].path.Str());
  }
  return true;
}

bool CMakeThumbnail::KeepsFurtherFile(const CImageFile& entry, const FurtherFile& file) const {
  const RowRecords* records = RecordsOf(entry);
  return records && records->keptFurther.count(file.path.Str()) != 0;
}

void CMakeThumbnail::AttachFurther(CImageFile& entry) const {
  const RunRowNames* names = NamesOf(entry);
  entry.doubleThumbnail.reset();
  entry.view.reset();
  entry.doubleView.reset();
  if (!names) return;
  for (const FurtherFile& file : FurtherFilesOf(entry)) {
    bool written = KeepsFurtherFile(entry, file);
    if (!written) {
      const std::lock_guard<std::mutex> lock(m_furtherMutex);
      written = m_furtherWritten.count(file.path.Str()) != 0;
    }
    if (!written || !PathExists(file.path)) continue;
    std::unique_ptr<CImageFile>& slot = file.path == names->doubleThumbnail ? entry.doubleThumbnail
                                        : file.path == names->view          ? entry.view
                                                                            : entry.doubleView;
    slot = std::make_unique<CImageFile>(file.path);
  }
}

namespace {
// The row's failure text with box's addition, buttons and icon; box gets
// the answer.
void ShowRowFailure(const char* text, RowFailureBox& box, CMessageSink& messages) {
  box.answer = messages.Show(RunMessage{text + box.addition, CString(), box.buttons, box.icon});
}
}  // namespace

bool CMakeThumbnail::ReadSource(CPxImage& image, const CImageFile& entry, CMessageSink& messages) const {
  RowFailureBox box;
  return ReadSource(image, entry, box, messages);
}

bool CMakeThumbnail::ReadSource(CPxImage& image, const CImageFile& entry, RowFailureBox& box,
                                CMessageSink& messages) const {
  image.SetAutoOrient(autoOrient != 0);
  image.SetColourManaged(colourProfile != 0);
  if (image.ReadFile(entry.path)) return true;
  ShowRowFailure(kReadFailed, box, messages);
  return false;
}

bool CMakeThumbnail::WriteResult(CPxImage& image, const CImageFile& entry, const CString& path,
                                 CMessageSink& messages) const {
  RowFailureBox box;
  return WriteResult(image, entry, path, box, messages);
}

bool CMakeThumbnail::WriteResult(CPxImage& image, const CImageFile& entry, const CString& path,
                                 RowFailureBox& box, CMessageSink& messages) const {
  CFileStatus source;
  const bool haveSourceTime = keepTimestamp == 1 && GetFileStatus(entry.path, source);
  if (!image.WriteFile(path)) {
    ShowRowFailure(kWriteFailed, box, messages);
    return false;
  }
  if (haveSourceTime) SetModifiedTime(path, source.m_mtime);
  return true;
}

void CMakeThumbnail::Finish(CImageFile& entry, const RunRowNames& names, CMessageSink& messages, int row) {
  RowResult* result = ResultOf(row);
  TakeThumbnail(entry, names.result, result);
  AttachFurther(entry);
  for (const CImageFile* further : {entry.doubleThumbnail.get(), entry.view.get(), entry.doubleView.get()}) {
    if (further) RememberWritten(further->path);
  }
  const RowRecords* records = RecordsOf(entry);
  bool copied = false;
  if (copySource == 1 && records && records->keepCopy) {
    RememberWritten(names.copy);
    copied = true;
  } else if (copySource == 1) {
    copied = CopySourceFile(entry, names.copy, messages);
  }
  RecordRow(entry, names, copied, result);
  if (deleteSource != 1) return;
  // A source whose copy could not be made is kept: the page links to the
  // copy, and the source is then the only one there is.
  if (copySource == 1 && !copied) return;
  if (copySource != 1) {
    DeleteSourceFile(entry, names.result, messages);
    return;
  }
  // A move: the source goes only when its copy holds every byte of it,
  // read again just before the deletion (a copy kept by its record may
  // have been changed since in a way its size and time do not show).
  if (!HaveSameBytes(entry.path, names.copy)) {
    messages.Show(RunMessage{entry.path + kCopyDiffers});
    return;
  }
  DeleteSourceFile(entry, names.copy, messages);
  // The copy is the only file of its picture now: the user's.
  if (manifest && !PathExists(entry.path)) manifest->Remove(names.copy);
}

void CMakeThumbnail::KeepResult(CImageFile& entry, const RunRowNames& names, int row) {
  RowResult* result = ResultOf(row);
  TakeThumbnail(entry, names.result, result);
  AttachFurther(entry);
  RecordRow(entry, names, false, result);
}

bool CMakeThumbnail::CopySourceFile(const CImageFile& entry, const CString& target, CMessageSink& messages) {
  // The source already lies where the copy would go: copying would put
  // the file onto itself.
  if (target.IsEmpty() || IsSameFile(entry.path, target)) return false;
  try {
    CopyFileTo(entry.path, target, false);
  } catch (const CFileException& e) {
    messages.Show(RunMessage{target + " :\n" + PxFileErrorText(e.m_cause) + kCopyFailed});
    return false;
  }
  RememberWritten(target);
  return true;
}

void CMakeThumbnail::DeleteSourceFile(const CImageFile& entry, const CString& keptAs, CMessageSink& messages,
                                      MessageIcon icon) const {
  // The thumbnail (or a copy) of this run may have replaced the source
  // under its own name; that file is the run's result, not the source.
  if (WasWrittenThisRun(entry.path)) return;
  if (!WasWrittenThisRun(keptAs)) {
    messages.Show(RunMessage{entry.path + kResultMissing, CString(), MessageButtons::Ok, icon});
    return;
  }
  const int error = DeleteFileAt(entry.path);
  if (error != 0) messages.Show(RunMessage{entry.path + DeleteFailureText(error), CString(), MessageButtons::Ok, icon});
}

void CMakeThumbnail::RememberWritten(const CString& path) {
  ULONGLONG device = 0;
  ULONGLONG inode = 0;
  if (GetFileIdentity(path, device, inode)) m_written.emplace(device, inode);
}

bool CMakeThumbnail::WasWrittenThisRun(const CString& path) const {
  ULONGLONG device = 0;
  ULONGLONG inode = 0;
  return GetFileIdentity(path, device, inode) && m_written.count({device, inode}) != 0;
}
