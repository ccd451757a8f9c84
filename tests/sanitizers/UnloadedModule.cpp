// A module that keeps a block in its own data for as long as it is loaded,
// as a driver that caches state does, or drops it, as a leak does.
#include <cstdlib>

extern "C" {
void* volatile block = nullptr;
void KeepABlock() { block = std::malloc(128); }
void LoseABlock() {
  block = std::malloc(64);
  block = nullptr;
}
}
