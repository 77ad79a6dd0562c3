#include "platform/base/Object.h"

CObject::~CObject() = default;

const CRuntimeClass* CObject::GetRuntimeClass() const {
  static const CRuntimeClass runtimeClass{"CObject"};
  return &runtimeClass;
}
