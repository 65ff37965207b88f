#pragma once
#include <string>

#include "engine/scene/component.h"

namespace mq {

// Anything the object pool hands out and takes back. Objects made from one template report
// the same pool name.
class PooledObject : public Component {
public:
    virtual std::string PoolingName() const = 0;
    // After the object has been placed: switch it on and reset it.
    virtual void OnPoolSpawn() = 0;
    // Before it is moved under the pool: switch it off.
    virtual void OnPoolReturn() = 0;
};

} // namespace mq
