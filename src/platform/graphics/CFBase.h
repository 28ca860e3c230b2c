#pragma once
// Reference counting shared by every C-style platform object (contexts, raster
// images, colour spaces, colours, image sources), and the RAII handle that C++ code
// holds them through.

#include <cstddef>
#include <utility>

// Base of every reference-counted platform object. A new object starts with one
// reference, owned by whoever created it.
struct CFObject {
    CFObject() = default;
    CFObject(const CFObject&) = delete;
    CFObject& operator=(const CFObject&) = delete;
    virtual ~CFObject() = default;
    long retainCount = 1;
};

// Adds one reference. Must not be given null.
void CFRetain(CFObject* object);
// Drops one reference and destroys the object with the last one. Must not be given null.
void CFRelease(CFObject* object);

// An owning handle of one reference. `adopt` takes over a reference the caller
// already owns (a Create/new result); `retain` adds a reference of its own.
template <class T>
class CFRef {
public:
    CFRef() = default;
    CFRef(std::nullptr_t) {}
    static CFRef adopt(T* object) { return CFRef(object); }
    static CFRef retain(T* object)
    {
        if (object) CFRetain(object);
        return CFRef(object);
    }
    CFRef(const CFRef& other) : object_(other.object_)
    {
        if (object_) CFRetain(object_);
    }
    CFRef(CFRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    CFRef& operator=(CFRef other) noexcept
    {
        std::swap(object_, other.object_);
        return *this;
    }
    ~CFRef()
    {
        if (object_) CFRelease(object_);
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    // Hands the reference back to the caller, who must release it.
    [[nodiscard]] T* leak() { return std::exchange(object_, nullptr); }
    void reset() { CFRef().swap(*this); }
    void swap(CFRef& other) noexcept { std::swap(object_, other.object_); }
    friend bool operator==(const CFRef& a, const CFRef& b) { return a.object_ == b.object_; }
    friend bool operator==(const CFRef& a, const T* b) { return a.object_ == b; }

private:
    explicit CFRef(T* object) : object_(object) {}
    T* object_ = nullptr;
};
