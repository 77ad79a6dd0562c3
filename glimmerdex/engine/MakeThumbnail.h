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
//   maker.SetOutputDirectory(folder);  // may ask to create it; throws
//   MakeThumbnails(maker, list, observer, options);
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "glimmerdex/engine/RunNames.h"
#include "pixora/zoom/PxZoomRequest.h"
#include "platform/base/CString.h"
#include "platform/files/FileSystem.h"
#include "platform/base/Types.h"

class CCatalogManifest;
class CImageFile;
class CImageFileSource;
class CPxImage;

// The box a step shows for a row it could not do (after the library's box
// with the cause): its buttons and icon, a line added below its text, and
// the button the user chose. With MB_OKCANCEL the user may stop the run.
struct RowFailureBox {
  UINT flags = 0;
  CString addition;
  int answer = 1;  // IDOK
};

class CMakeThumbnail {
 public:
  CMakeThumbnail();
  CMakeThumbnail(const CMakeThumbnail&) = delete;
  CMakeThumbnail& operator=(const CMakeThumbnail&) = delete;
  virtual ~CMakeThumbnail();

  // 0 ".bmp", 1 ".png", 2 ".jpeg"; any other value changes nothing.
  void SetFormat(int format);
  // Checks dir (asking whether to create a missing one) and keeps it; an
  // empty dir changes nothing. Throws the message text on refusal or
  // failure.
  void SetOutputDirectory(CString dir);
  void SetAddedText(CString text);

  // ---- the steps of one row --------------------------------------------
  // A run calls BeginRun once, then per row ReduceAndWrite (from any
  // thread, each with its own image) and Finish (in row order, on one
  // thread).

  // Forgets the files an earlier run wrote and names the files of every
  // row of list (RunNames.h): no two rows write one name, and no row
  // writes over another row's source.
  void BeginRun(const CImageFileSource* list = nullptr);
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
  // A file that cannot be read, converted, reduced or written is shown in a
  // box; false then. A thumbnail an update run keeps is neither read nor
  // written (true).
  bool ReduceAndWrite(CPxImage& image, const CImageFile& entry, const CString& path,
                      const std::function<void()>& betweenSteps) const;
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
  // files' lines their records. A copy that fails is shown with its cause;
  // the source is then kept. A moved source is deleted only when its copy
  // holds the same bytes, and the copy is then the user's picture (out of
  // the manifest).
  void Finish(CImageFile& entry, const RunRowNames& names);
  // For a row whose result was written when the run stopped before the
  // row's turn: records the result in the entry and the manifest; nothing
  // is copied or deleted.
  void KeepResult(CImageFile& entry, const RunRowNames& names);
  // Writes the manifest, if any, as the run left its files (after a stop).
  // Throws the message text.
  void WriteManifest() const;

  // ---- what batch conversion shares with the maker -------------------------
  // Its rows are read, written, timed and deleted by the same rules;
  // boxFlags are those of the boxes these steps show (0: an OK button).

  // Reads the entry's file into image (turned to its stored orientation
  // when autoOrient is set); a failure is shown, false then.
  bool ReadSource(CPxImage& image, const CImageFile& entry, UINT boxFlags = 0) const;
  bool ReadSource(CPxImage& image, const CImageFile& entry, RowFailureBox& box) const;
  // Writes image to path (with the source's modification time when
  // keepTimestamp is exactly 1); a failure, or a path that is another
  // listed source, is shown, false then.
  bool WriteResult(CPxImage& image, const CImageFile& entry, const CString& path, UINT boxFlags = 0) const;
  bool WriteResult(CPxImage& image, const CImageFile& entry, const CString& path, RowFailureBox& box) const;
  // Notes a file this run wrote: it is never deleted as a source.
  void RememberWritten(const CString& path);
  // True for a file this run wrote (thumbnails, results, copies).
  bool WasWrittenThisRun(const CString& path) const;
  // Deletes the entry's source, but only when keptAs, the file this run
  // wrote for it (its result or copy), exists, and never a file this run
  // wrote; a failure is shown with the reason.
  void DeleteSourceFile(const CImageFile& entry, const CString& keptAs, UINT boxFlags = 0) const;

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
  // True when this update run keeps the entry's thumbnail as it is.
  bool KeepsThumbnail(const CImageFile& entry) const;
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

 private:
  // What a run with a manifest knows of a row's files before it starts.
  struct RowRecords {
    CFileStamp source;  // before the source was read
    bool haveSource = false;
    bool keepThumbnail = false;
    bool keepCopy = false;
  };
  void PrepareRecords(const CImageFileSource& list);
  const RowRecords* RecordsOf(const CImageFile& entry) const;
  // Notes the records of the row's thumbnail and, when copied, its copy.
  void RecordRow(const CImageFile& entry, const RunRowNames& names, bool copied) const;
  // Copies the source to target; true when a copy of it now exists there
  // as a file other than the source itself. A failed copy is shown.
  bool CopySourceFile(const CImageFile& entry, const CString& target);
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
};
