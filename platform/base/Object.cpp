/*
 * Supplies the root class's descriptor, which has no factory, so CreateObject on it returns null.
 */
#include "platform/base/Object.h"

CObject* CRuntimeClass::CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

CObject::~CObject() = default;

const CRuntimeClass* CObject::GetRuntimeClass() const {
  static const CRuntimeClass runtimeClass{"CObject"};
  return &runtimeClass;
}
