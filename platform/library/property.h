// A property: a member that reads and assigns like a plain field, but
// whose reads and writes go through its owner's getter and setter, so that
// a window's size is read from the window and a timer re-arms when its
// interval changes.
#pragma once

template <class T, class Owner, T (Owner::*Get)() const, void (Owner::*Set)(T)>
class TProperty {
public:
    explicit TProperty(Owner& owner) : owner_(owner) {}
    TProperty(const TProperty&) = delete;
    TProperty& operator=(const TProperty&) = delete;

    operator T() const { return (owner_.*Get)(); }

    TProperty& operator=(T value)
    {
        (owner_.*Set)(static_cast<T&&>(value));
        return *this;
    }

private:
    Owner& owner_;
};
