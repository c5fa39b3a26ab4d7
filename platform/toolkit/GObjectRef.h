#pragma once

#include <glib-object.h>

#include <utility>

// Holds one reference to a GObject and drops it once.
template <class T> class TGObjectRef {
public:
    TGObjectRef() = default;
    // Takes over a reference the caller owns (a fresh object, or one it has ref'ed).
    explicit TGObjectRef(T* Object) : Object_(Object) {}
    TGObjectRef(TGObjectRef&& Other) noexcept : Object_(std::exchange(Other.Object_, nullptr)) {}
    TGObjectRef& operator=(TGObjectRef&& Other) noexcept {
        if (this != &Other) {
            Reset();
            Object_ = std::exchange(Other.Object_, nullptr);
        }
        return *this;
    }
    TGObjectRef(const TGObjectRef&) = delete;
    TGObjectRef& operator=(const TGObjectRef&) = delete;
    ~TGObjectRef() { Reset(); }

    [[nodiscard]] T* Get() const { return Object_; }
    void Reset() {
        if (Object_ != nullptr)
            g_object_unref(std::exchange(Object_, nullptr));
    }

private:
    T* Object_ = nullptr;
};
