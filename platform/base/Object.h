// The root of classes that carry run-time class information.
#pragma once

#include "platform/base/Types.h"

class CObject;

struct PX_DLL_EXPORT CRuntimeClass {
  const char* m_lpszClassName;
  // Makes a new object of the class; null for a class that cannot be made
  // from its run-time class.
  CObject* (*m_pfnCreateObject)() = nullptr;

  // A new object of the class (the caller owns it), or null.
  CObject* CreateObject() const;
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

// The same for a class that can be made from its run-time class (it needs
// a default constructor): PX_RUNTIME_CLASS(ClassName)->CreateObject().
#define PX_DECLARE_DYNCREATE()       \
  PX_DECLARE_RUNTIME_CLASS()         \
  static const CRuntimeClass* GetThisClass(); \
  static CObject* CreateObject();
#define PX_IMPLEMENT_DYNCREATE(ClassName)                                             \
  const CRuntimeClass* ClassName::GetThisClass() {                                    \
    static const CRuntimeClass runtimeClass{#ClassName, &ClassName::CreateObject};    \
    return &runtimeClass;                                                             \
  }                                                                                   \
  const CRuntimeClass* ClassName::GetRuntimeClass() const { return GetThisClass(); }  \
  CObject* ClassName::CreateObject() { return new ClassName; }
#define PX_RUNTIME_CLASS(ClassName) (ClassName::GetThisClass())
