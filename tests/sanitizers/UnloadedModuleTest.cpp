// Loads the module, has it keep or lose a block, and unloads it; the leak
// check at exit then runs.
//
//   unloaded_module_test MODULE KeepABlock|LoseABlock
#include <dlfcn.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  void* module = dlopen(argv[1], RTLD_NOW);
  if (module == nullptr) {
    std::fprintf(stderr, "%s\n", dlerror());
    return 1;
  }
  auto call = reinterpret_cast<void (*)()>(dlsym(module, argv[2]));
  if (call == nullptr) return 1;
  call();
  return dlclose(module);
}
