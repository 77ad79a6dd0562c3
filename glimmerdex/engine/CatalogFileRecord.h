// What a catalog run notes of a thumbnail or copy it leaves in the save
// folder, on the file's line of the manifest (CatalogManifest.h) after its
// path, so that a later run asked to update the catalog can keep the file
// instead of making it again:
//
//   thumbnail<TAB>cat@.jpeg<TAB>made=zoom:16,0,0,0,1,5,0 ext:.jpeg quality:90 orient:0
//       <TAB>source=123456,1700000000.123456789,2049,131075,1700000050.000000001
//       <TAB>target=2345,1700000100.500000000
//
// made: what the file was made with (the thumbnail's settings; "copy" and
// the run's thumbnail settings for a copy); source: the picture's size,
// modification time (seconds and nanoseconds), device, inode and ctime
// before it was read (an edit that keeps the size and sets the time back
// still moves the ctime); target: the file's own size and modification
// time once the run was done with it. A record of four source parts (an
// earlier version's, without the ctime) is read, but never matches a
// source now.
//
// The catalog's other files (pages, viewer pages, the stylesheet, copied
// pictures) carry the target alone: the file as the run left it.
#pragma once

#include <string>

#include "platform/base/CString.h"
#include "platform/files/FileSystem.h"

struct CatalogFileRecord {
  std::string made;
  CFileStamp source;
  CFileStamp target;  // size and time only
};

// Seconds and nanoseconds, as the record writes times: "1700000000.000000005".
std::string RecordTime(long long seconds, long nanoseconds);
bool ReadRecordTime(const std::string& text, long long& seconds, long& nanoseconds);

// "\ttarget=size,time": the target of a file without the rest of a record.
std::string TargetField(const CFileStamp& target);
// The target in the rest of a line, of a whole record or alone; false when
// there is none (found false) or it is damaged (found true).
bool ReadTargetField(const std::string& rest, CFileStamp& target, bool& found);
// True when the file at path is still as the target says (size and time).
bool FileIsAsWritten(const CFileStamp& target, const CString& path);

// The fields of the record as they follow the path on its line, each
// after a tab.
std::string RecordFields(const CatalogFileRecord& record);

// The record in the rest of a line after its path. False when the fields
// hold no record (found is false then: no made and no source; a target
// alone is no record) or a damaged one (found is true); fields of other
// names are passed over.
bool ReadRecordFields(const std::string& rest, CatalogFileRecord& record, bool& found);

// True when the file at path can be kept: made the way this run would
// make it, from the source as it is now, and not changed since (its size
// and modification time as recorded, however the source's time compares).
bool RecordStillHolds(const CatalogFileRecord& record, const std::string& made, const CFileStamp& source,
                      const CString& path);
// The same with the file's stamp taken already (now).
bool RecordHolds(const CatalogFileRecord& record, const std::string& made, const CFileStamp& source,
                 const CFileStamp& now);
