// The reference count and QueryInterface that the area's COM objects share,
// on an object of two interfaces reached through either.
#include <windows.h>
#include <gtest/gtest.h>

#include "textarea/win32/ComObject.h"

namespace {

const GUID kFirstId = {
    0x2b1f0c1e, 0x64d2, 0x4a5e, {0x9c, 0x1b, 0x3e, 0x55, 0x0a, 0x7d, 0x11, 0x01}};
const GUID kSecondId = {
    0x2b1f0c1e, 0x64d2, 0x4a5e, {0x9c, 0x1b, 0x3e, 0x55, 0x0a, 0x7d, 0x11, 0x02}};

struct IFirst : IUnknown {
  virtual int STDMETHODCALLTYPE first() = 0;
};
struct ISecond : IUnknown {
  virtual int STDMETHODCALLTYPE second() = 0;
};

class Counted final : public textarea::ComObject<Counted, IFirst, ISecond> {
 public:
  explicit Counted(int* destroyed) : destroyed_(destroyed) {}
  int STDMETHODCALLTYPE first() override { return 1; }
  int STDMETHODCALLTYPE second() override { return 2; }

 private:
  friend ComObject;
  ~Counted() { ++*destroyed_; }
  void* interfaceFor(REFIID id) {
    if (id == __uuidof(IUnknown) || id == kFirstId) return static_cast<IFirst*>(this);
    if (id == kSecondId) return static_cast<ISecond*>(this);
    return nullptr;
  }

  int* destroyed_;
};

TEST(ComObject, AnswersForItsInterfacesAndGoesAtTheLastRelease) {
  int destroyed = 0;
  IFirst* first = new Counted(&destroyed);
  EXPECT_EQ(first->QueryInterface(kSecondId, nullptr), E_POINTER);
  void* none = first;
  EXPECT_EQ(first->QueryInterface(__uuidof(IDispatch), &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);

  ISecond* second = nullptr;
  ASSERT_EQ(first->QueryInterface(kSecondId, reinterpret_cast<void**>(&second)), S_OK);
  EXPECT_EQ(second->second(), 2);
  // Asked through the second interface, IUnknown is the first one, the
  // object's identity.
  IUnknown* identity = nullptr;
  ASSERT_EQ(second->QueryInterface(__uuidof(IUnknown), reinterpret_cast<void**>(&identity)), S_OK);
  EXPECT_EQ(identity, static_cast<IUnknown*>(first));
  EXPECT_EQ(second->AddRef(), 4u);

  EXPECT_EQ(identity->Release(), 3u);
  EXPECT_EQ(second->Release(), 2u);
  EXPECT_EQ(second->Release(), 1u);
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(first->Release(), 0u);
  EXPECT_EQ(destroyed, 1);
}

}  // namespace
