// The per-user profile: a small settings file
// $XDG_CONFIG_HOME/<company>/<application>.conf (XDG_CONFIG_HOME defaults
// to ~/.config) with [section] groups of key=value lines. Every write
// replaces the file whole (temporary file, then rename).
#pragma once

#include "platform/base/CString.h"

class PX_DLL_EXPORT CProfile {
 public:
  CProfile(const CString& company, const CString& application);
  // The file's path (Shift-JIS), or "" when no folder can be found.
  CString GetPath() const;
  UINT GetInt(const char* section, const char* entry, int defaultValue) const;
  BOOL WriteInt(const char* section, const char* entry, int value);
  CString GetString(const char* section, const char* entry, const char* defaultValue = "") const;
  BOOL WriteString(const char* section, const char* entry, const char* value);

 private:
  CString m_company;
  CString m_application;
};

// The profile of the running program: the company set by
// AfxSetProfileCompany (CWinApp::SetRegistryKey; default "Tessaly Soft")
// and the application title.
PX_DLL_EXPORT CProfile AfxGetProfile();
PX_DLL_EXPORT void AfxSetProfileCompany(const CString& company);
