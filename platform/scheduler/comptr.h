#pragma once
// One owner for one reference of a scheduler object: released when the owner
// goes, so that every road out of a function releases what it obtained, in
// the reverse order of the owners' declarations.

#include <utility>

template <class T> class ComPtr {
  public:
    ComPtr() = default;
    // Takes over a reference the caller already holds.
    explicit ComPtr(T* object) : object_(object) {}
    ~ComPtr() { Reset(); }

    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ComPtr(ComPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    ComPtr& operator=(ComPtr&& other) noexcept {
        if (this != &other) {
            Reset();
            object_ = std::exchange(other.object_, nullptr);
        }
        return *this;
    }

    T* Get() const { return object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

    void Reset() {
        if (T* object = std::exchange(object_, nullptr))
            object->Release();
    }
    // For an out parameter: what was held is released first.
    T** ReleaseAndGetAddressOf() {
        Reset();
        return &object_;
    }

  private:
    T* object_ = nullptr;
};
