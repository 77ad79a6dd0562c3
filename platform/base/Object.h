// The root of classes that carry run-time class information.
#pragma once

#include "platform/base/Types.h"

struct CRuntimeClass {
  const char* m_lpszClassName;
};

class PX_DLL_EXPORT CObject {
 public:
  virtual ~CObject();
  virtual const CRuntimeClass* GetRuntimeClass() const;
};

// Declares and defines GetRuntimeClass for a class derived from CObject.
#define PX_DECLARE_RUNTIME_CLASS() const CRuntimeClass* GetRuntimeClass() const override;
#define PX_IMPLEMENT_RUNTIME_CLASS(ClassName)                       \
  const CRuntimeClass* ClassName::GetRuntimeClass() const {         \
    static const CRuntimeClass runtimeClass{#ClassName};            \
    return &runtimeClass;                                           \
  }
