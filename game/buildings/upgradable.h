#pragma once
#include <cstdint>
#include <string>

#include "game/economy/resource_type.h"

namespace mq {

// Anything an upgrade pad can raise by one level.
class IUpgradable {
public:
    virtual ~IUpgradable() = default;
    virtual int Level() const = 0;
    virtual int MaxLevel() const = 0;
    virtual std::string DisplayName() const = 0;
    virtual std::string Description() const = 0;
    // The price of the next step, in whole units.
    virtual uint64_t Price() const = 0;
    virtual ResourceType UpgradeResource() const = 0;
    virtual void Upgrade() = 0;
};

} // namespace mq
