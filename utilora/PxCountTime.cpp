/*
 * Stores the tick at the start and subtracts it from the current one at each reading; the seconds
 * and the message box both derive from that millisecond count.
 */
#include "utilora/PxCountTime.h"

#include "platform/base/Tick.h"
#include "platform/ui/MessageBox.h"

CPxCountTime::CPxCountTime() = default;

CPxCountTime::CPxCountTime(const CPxCountTime& other) = default;

CPxCountTime& CPxCountTime::operator=(const CPxCountTime& other) = default;

CPxCountTime::~CPxCountTime() = default;

void CPxCountTime::StartCount() { m_start = GetTickCount(); }

// Unsigned subtraction is modulo 2^32, so 0x100 - 0xFFFFFF00 gives 0x200.
DWORD CPxCountTime::GetCountM() const { return static_cast<DWORD>(GetTickCount() - m_start); }

double CPxCountTime::GetCount() const { return static_cast<double>(GetCountM()) * 0.001; }

void CPxCountTime::DisplayCount() const {
  CString text;
  text.Format("経過時間： %.3f 秒", GetCount());
  AfxMessageBox(text, MB_OK);
}
