#include "Component.h"

#include <algorithm>

namespace platform {

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner != nullptr) AOwner->Insert(this);
}

TComponent::~TComponent() {
  while (!FComponents.empty()) {
    TComponent* owned = FComponents.back();
    FComponents.pop_back();
    owned->FOwner = nullptr;
    delete owned;
  }
  if (FOwner != nullptr) FOwner->Remove(this);
}

void TComponent::Insert(TComponent* component) {
  FComponents.push_back(component);
  component->FOwner = this;
}

void TComponent::Remove(TComponent* component) {
  const auto it = std::find(FComponents.rbegin(), FComponents.rend(), component);
  if (it != FComponents.rend()) FComponents.erase(std::next(it).base());
  component->FOwner = nullptr;
}

}  // namespace platform
