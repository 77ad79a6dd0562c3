// Splits a path into drive, folder, file name, extension and title. Every
// naming rule of the system rests on these parts. The separator is searched
// for character by character, so a Shift-JIS trail byte is never taken for it.
#pragma once

#include "platform/base/CString.h"
#include "utilora/UtiloraApi.h"

class UTILORA_API CPxFileNameSplit {
 public:
  CPxFileNameSplit();
  explicit CPxFileNameSplit(const CString& path);
  CPxFileNameSplit(const CPxFileNameSplit& other);
  CPxFileNameSplit& operator=(const CPxFileNameSplit& other);
  virtual ~CPxFileNameSplit();

  void SetPath(const CString& path);
  CString GetDrive() const { return m_drive; }
  CString GetDir() const { return m_dir; }
  CString GetFileName() const { return m_fileName; }
  CString GetExt() const { return m_ext; }
  CString GetTitle() const { return m_title; }

 private:
  void SplitPath();

  CString m_path;
  CString m_drive;
  CString m_dir;
  CString m_fileName;
  CString m_ext;
  CString m_title;
};
