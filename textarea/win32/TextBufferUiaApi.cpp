#include "textarea/win32/TextBufferUiaApi.h"

namespace textarea::uia {
namespace {

const Core* core = nullptr;

template <class Function>
bool find(HMODULE library, const char* name, Function* function) {
  *function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
  return *function != nullptr;
}

}  // namespace

const Core* load() {
  if (core != nullptr) return core;
  // From the system folder only, never from beside the program.
  HMODULE library = LoadLibraryExW(L"uiautomationcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (library == nullptr) return nullptr;
  static Core functions{};
  if (find(library, "UiaReturnRawElementProvider", &functions.returnRawElementProvider) &&
      find(library, "UiaHostProviderFromHwnd", &functions.hostProviderFromHwnd) &&
      find(library, "UiaRaiseAutomationEvent", &functions.raiseAutomationEvent) &&
      find(library, "UiaClientsAreListening", &functions.clientsAreListening) &&
      find(library, "UiaGetReservedNotSupportedValue", &functions.getReservedNotSupportedValue)) {
    core = &functions;
  }
  return core;
}

const Core* loaded() { return core; }

void use(const Core* replacement) { core = replacement; }

}  // namespace textarea::uia
