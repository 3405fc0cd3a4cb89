// The root of the class library: objects, owned components and events.
//
// A component belongs to the component that owns it and is destroyed with
// it, last created first. Free() runs BeforeDestruction() while the whole
// object still exists, so handlers that a form's OnDestroy calls can still
// reach the form's own members and components.
#pragma once

#include <functional>
#include <vector>

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;

    // Runs just before the destructor; the object is still complete.
    virtual void BeforeDestruction() {}
    // Runs once the object is whole, when its creator calls it: the
    // library's CreateForm does so for forms, after the most derived
    // constructor has returned. A constructor alone does not call it.
    virtual void AfterConstruction() {}

    // BeforeDestruction, then delete: how every heap object of the library
    // is released.
    void Free();
};

// An event handler: the sender of the event, nothing returned.
using TNotifyEvent = std::function<void(TObject* Sender)>;

class TComponent : public TObject {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;

    TComponent* Owner() const { return owner_; }

protected:
    enum class TOperation { opInsert, opRemove };
    // Tells an owner that a component joined it or is leaving it.
    virtual void Notification(TComponent* /*AComponent*/, TOperation /*Operation*/) {}
    // Frees every owned component, last created first.
    void DestroyComponents();

private:
    void Insert(TComponent* component);
    void Remove(TComponent* component);

    TComponent* owner_;
    std::vector<TComponent*> components_;
};
