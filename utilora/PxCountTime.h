// A stopwatch on the 32-bit millisecond tick counter.
#pragma once

#include "platform/base/Types.h"
#include "utilora/UtiloraApi.h"

class UTILORA_API CPxCountTime {
 public:
  CPxCountTime();
  CPxCountTime(const CPxCountTime& other);
  CPxCountTime& operator=(const CPxCountTime& other);
  virtual ~CPxCountTime();

  void StartCount();
  // Milliseconds since StartCount, right across one wrap of the counter.
  DWORD GetCountM() const;
  // The same in seconds.
  double GetCount() const;
  // Shows the elapsed seconds in the application's message box.
  void DisplayCount() const;

 private:
  DWORD m_start = 0;
};
