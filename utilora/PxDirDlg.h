// Lets the user pick a folder. The chooser is the installed host's (a tree
// of folders on the desktop, a queued answer in tests); root limits where
// the user may go and title is the instruction shown above the tree.
#pragma once

#include "platform/base/CString.h"
#include "utilora/UtiloraApi.h"

class UTILORA_API CPxDirDlg {
 public:
  CPxDirDlg();
  CPxDirDlg(const CPxDirDlg& other);
  CPxDirDlg& operator=(const CPxDirDlg& other);
  virtual ~CPxDirDlg();

  // Shows the chooser; 1 when an existing folder was chosen (its path is
  // then in m_strFolder; OK without a choice gives the folder it opened
  // at), else 0 with m_strFolder as it was. A root that
  // is not an existing folder returns 0 without showing anything.
  int DoBrowse();

  // Before DoBrowse, the folder the chooser opens at (empty: the user's
  // home folder); after it, the chosen folder's full path.
  CString m_strFolder;
  CString m_strRoot;    // the top of the tree; empty: the whole file system
  CString m_strTitle;   // the instruction; empty: the default text
  // The icon index of the chosen folder in the desktop's image list. This
  // platform has no such list, so it stays 0.
  int m_iImage;
};
