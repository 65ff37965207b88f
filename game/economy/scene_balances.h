#pragma once

namespace mq {

class ResourceBalances;

// The balances of the scene's resource manager; null, with an error naming `what` was being
// paid for, when the scene has none.
ResourceBalances* SceneBalances(const char* what);

} // namespace mq
