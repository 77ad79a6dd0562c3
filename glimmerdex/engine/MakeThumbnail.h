// Turns every image of a file list into a reduced copy: reads the file,
// converts it to 24-bit colour, resamples it and writes it under the
// source's title with an added text and the extension of the chosen
// format. Can also copy each source next to its thumbnail, delete the
// source afterwards and give the thumbnail the source's modification time.
// Every written thumbnail is recorded in the entry it came from. The names
// of a run's files are settled before its first row (RunNames.h): where two
// rows would write one name, the later one gets "-2", "-3", ...; a source
// is deleted only once the file written for it exists.
//
// Used by the catalog run and by batch reduction, whose rows the thumbnail
// run (ThumbnailRun.h) makes:
//
//   CMakeThumbnail maker;
//   maker.zoom = ZoomRequestOf(settings);
//   maker.SetFormat(2);
//   maker.SetOutputDirectory(folder, messages);  // may ask to create it; throws
//   MakeThumbnails(maker, list, observer, options);
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "glimmerdex/engine/ImageFile.h"
#include "glimmerdex/engine/RunMessage.h"
#include "glimmerdex/engine/RunNames.h"
#include "pixora/zoom/PxZoomRequest.h"
#include "platform/base/CString.h"
#include "platform/files/FileSystem.h"
#include "platform/base/Types.h"

class CCatalogManifest;
class CImageFileSource;
class CPxImage;
class CPxPict;

// The message a step gives for a row it could not do (after the library's
// message with the cause): its buttons and icon, a line added below its
// text, and the answer it got. With OK and Cancel the user may stop the
// run.
struct RowFailureBox {
  MessageButtons buttons = MessageButtons::Ok;
  MessageIcon icon = MessageIcon::None;
  CString addition;
  MessageAnswer answer = MessageAnswer::Ok;
};

class CMakeThumbnail {
 public:
  CMakeThumbnail();
  CMakeThumbnail(const CMakeThumbnail&) = delete;
  CMakeThumbnail& operator=(const CMakeThumbnail&) = delete;
  virtual ~CMakeThumbnail();

  // 0 ".bmp", 1 ".png", 2 ".jpeg"; any other value changes nothing.
  void SetFormat(int format);
  // Checks dir (asking questions whether to create a missing one) and
  // keeps it; an empty dir changes nothing. Throws the message text on
  // refusal or failure.
  void SetOutputDirectory(CString dir, CMessageSink& questions);
  void SetAddedText(CString text);

  // ---- the steps of one row --------------------------------------------
  // A run calls BeginRun once, then per row ReduceAndWrite (from any
  // thread, each with its own image) and Finish (in row order, on one
  // thread).

  // Forgets the files an earlier run wrote and names the files of every
  // row of list (RunNames.h): no two rows write one name, and no row
  // writes over another row's source.
  // The per-row checks of an update (the sources' and the earlier files'
  // states) run on up to jobs threads.
  void BeginRun(const CImageFileSource* list = nullptr, int jobs = 1);
  // The names BeginRun gave the rows, in row order.
  const std::vector<RunRowNames>& Names() const { return m_names; }
  // The naming rules of the maker's settings.
  RunNamingRules NamingRules() const;
  // Folder + title and added text + extension: the name the rules give,
  // which a run keeps unless an earlier row writes it.
  CString ThumbnailPath(const CImageFile& entry) const;
  // Reads the entry's file into image, converts and reduces it and writes
  // it to path. Area averaging reduces the picture while it is read, other
  // methods after the conversion of the whole picture. betweenSteps runs
  // after the conversion of a whole picture and after the reduction (where
  // a run notices a cancel; what it throws ends the call).
  // A file that cannot be read, converted, reduced or written is said in
  // messages; false then. A thumbnail an update run keeps is neither read
  // nor written (true).
  bool ReduceAndWrite(CPxImage& image, const CImageFile& entry, const CString& path,
                      const std::function<void()>& betweenSteps, CMessageSink& messages) const;
  // ReduceAndWrite for row of the list BeginRun named, noting what Finish
  // needs of the thumbnail written (its entry, from the picture as written,
  // and its stamp), so that the run's thread opens nothing again. From any
  // thread, one at a time for each row.
  bool MakeRow(CPxImage& image, int row, const CImageFile& entry, const CString& path,
               const std::function<void()>& betweenSteps, CMessageSink& messages) const;
  // The memory ReduceAndWrite takes for the entry, from the file's header
  // before anything is decoded: what the coder holds while reading (a
  // progressive JPEG's coefficients, a TIFF's RGBA raster), the reduced
  // picture, and, for area averaging while the rows are read, a few rows,
  // or the picture as delivered where the coder cannot give its rows in
  // order; for a picture read whole (so is one whose stored orientation
  // swaps width and height, with autoOrient), the picture, its 24-bit copy
  // when it has another depth, the turned copy of a picture with a stored
  // orientation when autoOrient is set, and the reduced picture. 0 when the
  // header cannot be read (the read then fails at once), and for a
  // thumbnail an update run keeps. The coder's boxes, if any, are shown as
  // reading shows them.
  unsigned long long MemoryNeed(const CImageFile& entry) const;
  // The same for a batch conversion of the entry: the picture as read and
  // what its coder holds beside it, and one copy of it at 32 bits (a cut,
  // a palette, a turn or a writer's conversion makes one at a time).
  unsigned long long ConversionNeed(const CImageFile& entry) const;
  // After ReduceAndWrite wrote (or kept) the row's result: records the
  // thumbnail in the entry, then copies (unless an update run keeps the
  // copy) and deletes the source as asked; with a manifest, gives the
  // files' lines their records. A copy that fails is said in messages with
  // its cause; the source is then kept. A moved source is deleted only
  // when its copy holds the same bytes, and the copy is then the user's
  // picture (out of the manifest). row: the row of BeginRun's list, whose
  // thumbnail MakeRow or BeginRun may have noted; -1 for none.
  void Finish(CImageFile& entry, const RunRowNames& names, CMessageSink& messages, int row = -1);
  // For a row whose result was written when the run stopped before the
  // row's turn: records the result in the entry and the manifest; nothing
  // is copied or deleted.
  void KeepResult(CImageFile& entry, const RunRowNames& names, int row = -1);
  // Writes the manifest, if any, as the run left its files (after a stop).
  // Throws the message text.
  void WriteManifest() const;

  // ---- what batch conversion shares with the maker -------------------------
  // Its rows are read, written, timed and deleted by the same rules; box
  // gives the buttons and icon of the failure these steps say (none: an
  // OK button).

  // Reads the entry's file into image (turned to its stored orientation
  // when autoOrient is set); a failure goes to messages, false then.
  bool ReadSource(CPxImage& image, const CImageFile& entry, CMessageSink& messages) const;
  bool ReadSource(CPxImage& image, const CImageFile& entry, RowFailureBox& box, CMessageSink& messages) const;
  // Writes image to path (with the source's modification time when
  // keepTimestamp is exactly 1); a failure goes to messages, false then.
  bool WriteResult(CPxImage& image, const CImageFile& entry, const CString& path, CMessageSink& messages) const;
  bool WriteResult(CPxImage& image, const CImageFile& entry, const CString& path, RowFailureBox& box,
                   CMessageSink& messages) const;
  // Notes a file this run wrote: it is never deleted as a source.
  void RememberWritten(const CString& path);
  // True for a file this run wrote (thumbnails, results, copies).
  bool WasWrittenThisRun(const CString& path) const;
  // Deletes the entry's source, but only when keptAs, the file this run
  // wrote for it (its result or copy), exists, and never a file this run
  // wrote; a failure goes to messages with the reason, with icon.
  void DeleteSourceFile(const CImageFile& entry, const CString& keptAs, CMessageSink& messages,
                        MessageIcon icon = MessageIcon::None) const;

  CString extension;  // with the dot
  int quality = 100;
  int sameDirectory = 0;  // nonzero: beside each source instead of outputDirectory
  CString outputDirectory;
  CString addedText;
  int addAtStart = 1;  // exactly 1: before the title, else after it
  int keepTimestamp = 0;
  int deleteSource = 0;
  int copySource = 0;
  // Nonzero: every picture read is turned to the orientation its file
  // stores before it is reduced or converted.
  int autoOrient = 0;
  // Nonzero: colours by the picture's profile. A thumbnail is turned to
  // sRGB by the profile its file embeds (or its EXIF names), once, when it
  // is reduced; a conversion keeps the profile in the formats that hold
  // one and turns the colours to sRGB for the others. Pictures without a
  // profile or with sRGB's are made as with it off.
  int colourProfile = 1;
  // A row's result may replace its own source (batch runs); the catalog
  // keeps the sources its pages link.
  bool resultMayReplaceSource = true;
  PxZoomRequest zoom;  // how every picture is resampled
  // A catalog's manifest (not owned; null for batch runs): BeginRun notes
  // the thumbnail and copy of every row in it and writes it before the
  // first row, so that a run cut short leaves its files known. The rows'
  // names pass over every file in the save folder the manifest does not
  // claim (the user's).
  CCatalogManifest* manifest = nullptr;
  // With a manifest: an update run. A row's thumbnail (and copy) is kept as
  // it is when the manifest's earlier record shows it made with this run's
  // settings from the source as it is now (size, modification time, device,
  // inode and ctime), and the file unchanged since; ReduceAndWrite then reads
  // nothing. Every run with a manifest leaves its rows' records in it.
  bool update = false;
  // True when this update run keeps the entry's thumbnail as it is, with
  // its further sizes: the row is neither read nor written.
  bool KeepsThumbnail(const CImageFile& entry) const;
  // True when it keeps the thumbnail's own file (its further sizes may
  // still be made: the picture is read, the thumbnail not written again).
  bool KeepsThumbnailFile(const CImageFile& entry) const;
  // The same for its copy.
  bool KeepsCopy(const CImageFile& entry) const;
  // BeginRun only names the rows and reads the earlier records: it writes
  // and removes nothing (a run that only says what it would do).
  bool dryRun = false;
  // Names settled for the rows beforehand (one per row of the list
  // BeginRun is given): a shard's rows keep the names the whole list gave
  // them.
  std::vector<RunRowNames> settledNames;
  // The settings that change a thumbnail through consumers other than the
  // maker's own settings (RecordedThumbnailSettings of the settings
  // schema); empty while they are at their defaults.
  std::string recordedSettings;
  // What makes a thumbnail's bytes, as its record holds it: the
  // resampling, the format, the quality, the orientation and colour
  // choices, then the recorded settings.
  std::string ThumbnailSettings() const;

  // The modern design's further sizes of every row, named by the run's
  // rule (RunNames.h) and made by area averaging from the rows of the
  // thumbnail's own read, each where the picture has the pixels: the
  // thumbnail at twice its size; a view whose long side is viewSize, where
  // the picture is larger than that (or at the picture's own size where
  // browsers do not show its format); and the view at twice that, where
  // the picture is that large. Views are JPEG files of the thumbnail's
  // quality; viewSize 0 makes none (the viewer shows the picture itself).
  // An update run keeps a row only when every further file it makes is
  // kept by its record too.
  bool furtherSizes = false;
  int viewSize = 2048;
  // One further file of a row: its path, its kind in the manifest and the
  // request that makes it of the picture as read.
  struct FurtherFile {
    CString path;
    const char* kind = nullptr;
    PxZoomRequest request;
    std::string made;  // what its record holds: the thumbnail's settings and its own
  };
  // The further files the run makes of entry, judged by BeginRun from the
  // size its header gives (turned as its thumbnail is); none without
  // furtherSizes.
  const std::vector<FurtherFile>& FurtherFilesOf(const CImageFile& entry) const;
  // True when this update run keeps that further file of entry as it is.
  bool KeepsFurtherFile(const CImageFile& entry, const FurtherFile& file) const;

 private:
  // What a run with a manifest knows of a row's files before it starts.
  struct RowRecords {
    CFileStamp source;  // before the source was read
    bool haveSource = false;
    bool keepThumbnail = false;
    bool keepFurther = true;  // every further file of the row
    std::set<std::string> keptFurther;  // the paths of those kept
    bool keepCopy = false;
  };
  // What a row's thumbnail was once written (by MakeRow) or found kept (by
  // BeginRun's checks): its entry, unless it is to be read on the run's
  // thread, and its stamp.
  struct RowResult {
    std::unique_ptr<CImageFile> thumbnail;
    CFileStamp stamp;
    bool haveStamp = false;
  };
  void PrepareRecords(const CImageFileSource& list, int jobs);
  const RowRecords* RecordsOf(const CImageFile& entry) const;
  // The result noted for row, or null.
  RowResult* ResultOf(int row);
  // The thumbnail's entry and identity for Finish: as noted, else read now.
  void TakeThumbnail(CImageFile& entry, const CString& path, RowResult* result);
  // Notes the records of the row's thumbnail and, when copied, its copy.
  void RecordRow(const CImageFile& entry, const RunRowNames& names, bool copied, const RowResult* result) const;
  std::vector<FurtherFile> PlanFurtherFiles(const CImageFile& entry) const;
  // The names BeginRun gave entry's row; null for an entry of no row.
  const RunRowNames* NamesOf(const CImageFile& entry) const;
  // Writes the further files of entry from the pictures made of its read
  // (made[i] for files[i], null where none was made, whose earlier file
  // is then removed); false after a failure, which is shown.
  bool WriteFurther(const CPxImage& image, const CImageFile& entry, const std::vector<FurtherFile>& files,
                    std::vector<std::unique_ptr<CPxPict>>& made, CMessageSink& messages) const;
  // Gives entry the further files the run made (or kept) of it.
  void AttachFurther(CImageFile& entry) const;
  // Copies the source to target; true when a copy of it now exists there
  // as a file other than the source itself. A failed copy goes to
  // messages.
  bool CopySourceFile(const CImageFile& entry, const CString& target, CMessageSink& messages);
  // Removes what writers killed before their end left in the folders the
  // run writes (ReplaceFile.h).
  void RemoveAbandonedFiles() const;
  void NoteInManifest(const CImageFileSource& list);

  // Device and inode of every file this run wrote (thumbnails and copies):
  // none of them is ever deleted as a source.
  std::set<std::pair<ULONGLONG, ULONGLONG>> m_written;
  std::vector<RunRowNames> m_names;
  // Of a run with a manifest, by entry.
  std::map<const CImageFile*, RowRecords> m_records;
  // ThumbnailSettings as the run's records name them, settled with them.
  std::string m_settings;
  // Of BeginRun's list, by row: each written by the one thread that makes
  // or checks its row, then taken on the run's thread.
  mutable std::vector<RowResult> m_results;
  // The row of each entry of the run's list, and its further files.
  std::map<const CImageFile*, size_t> m_rowOf;
  std::vector<std::vector<FurtherFile>> m_furtherFiles;
  // The further files the rows wrote (ReduceAndWrite, from any thread).
  mutable std::mutex m_furtherMutex;
  mutable std::set<std::string> m_furtherWritten;
};
