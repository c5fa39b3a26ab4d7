/*
 * Pops owned components off the back, because vector::clear promises no destruction order.
 */
#include "core/TComponent.h"

void TComponent::DestroyComponents() {
    while (!Components_.empty())
        Components_.pop_back();
}
