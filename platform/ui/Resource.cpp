/*
 * Keeps one map per resource type, from number to registered object, and answers lookups from it.
 * Only the pointer is stored, so the object must outlive its lookups; a second registration under
 * the same number replaces the first.
 */
#include "platform/ui/Resource.h"

#include <map>

namespace {
template <class T>
std::map<UINT, const T*>& Registry() {
  // Made on the first call, because registrations run during static initialisation, whose order
  // between source files is not fixed.
  static std::map<UINT, const T*> registry;
  return registry;
}
template <class T>
const T* Lookup(UINT id) {
  const auto& registry = Registry<T>();
  auto it = registry.find(id);
  return it == registry.end() ? nullptr : it->second;
}
}  // namespace

void RegisterDialogTemplate(const DialogTemplate* dialog) { Registry<DialogTemplate>()[dialog->id] = dialog; }
void RegisterMenuTemplate(const MenuTemplate* menu) { Registry<MenuTemplate>()[menu->id] = menu; }
void RegisterAccelTemplate(const AccelTemplate* keys) { Registry<AccelTemplate>()[keys->id] = keys; }
void RegisterToolbarTemplate(const ToolbarTemplate* toolbar) { Registry<ToolbarTemplate>()[toolbar->id] = toolbar; }

const DialogTemplate* FindDialogTemplate(UINT id) { return Lookup<DialogTemplate>(id); }
const MenuTemplate* FindMenuTemplate(UINT id) { return Lookup<MenuTemplate>(id); }
const AccelTemplate* FindAccelTemplate(UINT id) { return Lookup<AccelTemplate>(id); }
const ToolbarTemplate* FindToolbarTemplate(UINT id) { return Lookup<ToolbarTemplate>(id); }
