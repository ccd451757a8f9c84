// The component base of the coders: every coder holds its defaults from the
// moment it exists.
#pragma once

#include <memory>

#include "platform/Component.h"

namespace coder {

using platform::TComponent;

// Instances are made only through `Create`, which runs `PrepareComponent` of
// the most derived class once, before the creator receives the instance. (A
// virtual call from a C++ base constructor would reach only the base's
// version, so construction proper cannot do it.)
class TInitializerComponent : public TComponent {
 protected:
  // Proof that construction goes through `Make`; only this class can mint it.
  class CreationKey {
    CreationKey() = default;
    friend class TInitializerComponent;
  };

 public:
  TInitializerComponent(CreationKey, TComponent* AOwner) : TComponent(AOwner) {}

 protected:
  // Sets the class's defaults; an override calls the inherited one first.
  virtual void PrepareComponent() {}

  // Makes a `T` owned by `AOwner` (or by nobody) and prepares it; an instance
  // whose preparation fails is destroyed again.
  template <class T>
  static T* Make(TComponent* AOwner) {
    T* made = new T(CreationKey(), AOwner);
    try {
      static_cast<TInitializerComponent*>(made)->PrepareComponent();
    } catch (...) {
      delete made;
      throw;
    }
    return made;
  }
};

class TBaseComponent : public TInitializerComponent {
 public:
  using TInitializerComponent::TInitializerComponent;
};

// Gives a component class `Self` its creation functions and its class
// object: `Self::Create(owner)` (the owner destroys it), `Self::Create()`
// (the caller owns it), `Self::Class()` and the virtual `ClassType()`, which
// answer the class-level operations of the hierarchy's class type `Meta`.
template <class Self, class Base, class Meta>
class TComponentOf : public Base {
 public:
  using Base::Base;

  static Self* Create(TComponent* AOwner) { return Base::template Make<Self>(AOwner); }
  static std::unique_ptr<Self> Create() {
    return std::unique_ptr<Self>(Base::template Make<Self>(nullptr));
  }
  static const Meta& Class() {
    static const Meta meta(+[](TComponent* AOwner) ->
                           typename Meta::Instance* { return Create(AOwner); });
    return meta;
  }
  const Meta& ClassType() const override { return Class(); }
};

}  // namespace coder
