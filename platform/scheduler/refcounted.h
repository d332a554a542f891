#pragma once
// Reference counting for the scheduler's objects: each starts with one
// reference, held by its creator, and deletes itself at the last release.

#include "platform/scheduler/comtypes.h"

template <class Interface> class RefCounted : public Interface {
  public:
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        ULONG left = --refs_;
        if (left == 0)
            delete this;
        return left;
    }

  protected:
    ~RefCounted() override = default;

  private:
    ULONG refs_ = 1;
};
