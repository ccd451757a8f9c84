#include "platform/Component.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::TComponent;

// Records the order in which components are destroyed.
class Logged : public TComponent {
 public:
  Logged(TComponent* owner, std::string name, std::vector<std::string>& log)
      : TComponent(owner), name_(std::move(name)), log_(log) {}
  ~Logged() override { log_.push_back(name_); }

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

TEST(Component, AnOwnerDestroysWhatItOwnsNewestFirst) {
  std::vector<std::string> log;
  {
    Logged owner(nullptr, "owner", log);
    auto* a = new Logged(&owner, "a", log);
    new Logged(a, "a.child", log);
    new Logged(&owner, "b", log);
    EXPECT_EQ(owner.ComponentCount(), 2);
    EXPECT_EQ(owner.Components(0), a);
    EXPECT_EQ(a->Owner(), &owner);
  }
  EXPECT_EQ(log, (std::vector<std::string>{"owner", "b", "a", "a.child"}));
}

TEST(Component, DestroyingAnOwnedComponentTakesItOffItsOwner) {
  TComponent owner;
  auto* first = new TComponent(&owner);
  auto* second = new TComponent(&owner);
  delete first;
  ASSERT_EQ(owner.ComponentCount(), 1);
  EXPECT_EQ(owner.Components(0), second);
}

}  // namespace
