// What a catalog run notes of a thumbnail or copy it leaves in the save
// folder, on the file's line of the manifest (CatalogManifest.h) after its
// path, so that a later run asked to update the catalog can keep the file
// instead of making it again:
//
//   thumbnail<TAB>cat@.jpeg<TAB>made=zoom:16,0,0,0,1,5,0 ext:.jpeg quality:90 orient:0
//       <TAB>source=123456,1700000000.123456789,2049,131075<TAB>target=2345,1700000100.5
//
// made: what the file was made with (the thumbnail's settings; "copy" and
// the run's thumbnail settings for a copy); source: the picture's size, modification time (seconds and
// nanoseconds), device and inode before it was read; target: the file's
// own size and modification time once the run was done with it.
#pragma once

#include <string>

#include "platform/base/CString.h"
#include "platform/files/FileSystem.h"

struct CatalogFileRecord {
  std::string made;
  CFileStamp source;
  CFileStamp target;  // size and time only
};

// The fields of the record as they follow the path on its line, each
// after a tab.
std::string RecordFields(const CatalogFileRecord& record);

// The record in the rest of a line after its path. False when the fields
// hold no record (found is false then) or a damaged one (found is true);
// fields of other names are passed over.
bool ReadRecordFields(const std::string& rest, CatalogFileRecord& record, bool& found);

// True when the file at path can be kept: made the way this run would
// make it, from the source as it is now, and not changed since (its size
// and modification time as recorded, however the source's time compares).
bool RecordStillHolds(const CatalogFileRecord& record, const std::string& made, const CFileStamp& source,
                      const CString& path);
