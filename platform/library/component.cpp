// Ownership and notification among components (component.h).
#include "library/component.h"

#include <algorithm>

void TObject::Free()
{
    BeforeDestruction();
    delete this;
}

TComponent::TComponent(TComponent* AOwner) : owner_(AOwner)
{
    if (owner_ != nullptr) {
        owner_->Insert(this);
    }
}

TComponent::~TComponent()
{
    DestroyComponents();
    if (owner_ != nullptr) {
        owner_->Remove(this);
    }
}

void TComponent::DestroyComponents()
{
    // Each Free() runs the child's destructor, whose Remove() on this owner shortens the list;
    // that is what ends the loop.
    while (!components_.empty()) {
        components_.back()->Free();
    }
}

void TComponent::Insert(TComponent* component)
{
    components_.push_back(component);
    // The component is still inside its TComponent constructor here, so an override may keep the
    // pointer but not use the derived part.
    Notification(component, TOperation::opInsert);
}

void TComponent::Remove(TComponent* component)
{
    components_.erase(std::remove(components_.begin(), components_.end(), component), components_.end());
    Notification(component, TOperation::opRemove);
}
