// The one entry point for message boxes. The installed host (headless or Qt)
// decides how a box appears and what it answers.
#pragma once

#include "platform/base/CString.h"

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_RETRYCANCEL = 0x00000005;
constexpr UINT MB_TYPEMASK = 0x0000000F;
constexpr UINT MB_ICONHAND = 0x00000010;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x00000040;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONMASK = 0x000000F0;
constexpr UINT MB_DEFBUTTON1 = 0x00000000;
constexpr UINT MB_DEFBUTTON2 = 0x00000100;
constexpr UINT MB_APPLMODAL = 0x00000000;
constexpr UINT MB_TASKMODAL = 0x00002000;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Shows text under caption with the given buttons and icon; returns the
// button the user chose (IDOK, IDCANCEL, IDYES, IDNO, ...).
PX_DLL_EXPORT int MessageBox(const CString& text, const CString& caption, UINT flags = MB_OK);
// The box without a host (or on a thread where the host shows none): its
// caption and text on standard error, answered with the default button.
PX_DLL_EXPORT int ConsoleMessageBox(const CString& text, const CString& caption, UINT flags);
// The application's box: its caption is the application title.
PX_DLL_EXPORT int AfxMessageBox(const CString& text, UINT flags = MB_OK, UINT helpId = 0);
// Loads string resource id and shows it as AfxMessageBox does.
PX_DLL_EXPORT int AfxMessageBox(UINT id, UINT flags = MB_OK, UINT helpId = 0);

// The title that AfxMessageBox shows; set by the application at start.
PX_DLL_EXPORT void AfxSetAppTitle(const CString& title);
PX_DLL_EXPORT CString AfxGetAppTitle();
