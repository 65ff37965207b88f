#pragma once
#include <string>

namespace mq {

class PrefStore;

// Why progress cannot be saved in `dataDir` with `store` opened there ("/x is read-only"), or
// empty when it can.
std::string SaveFolderProblem(const std::string& dataDir, const PrefStore& store);

} // namespace mq
