/*
 * Checks from the folder inwards and reports the first obstacle, ending with the store itself,
 * which must already have been opened.
 */
#include "app/save_folder.h"

#include <filesystem>
#include <unistd.h>

#include "engine/store/pref_store.h"

namespace mq {

std::string SaveFolderProblem(const std::string& dataDir, const PrefStore& store) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path file = fs::path(dataDir) / PrefStore::FILE_NAME;
    if (!fs::exists(dataDir, ec)) return dataDir + " cannot be created";
    if (!fs::is_directory(dataDir, ec)) return dataDir + " is not a folder";
    // Creating files in a folder takes both write and search permission.
    if (::access(dataDir.c_str(), W_OK | X_OK) != 0) return dataDir + " is read-only";
    // A missing file is no problem here.
    if (fs::exists(file, ec) && ::access(file.c_str(), W_OK) != 0) return file.string() + " is read-only";
    if (!store.HasDatabase()) return file.string() + " cannot be opened";
    return "";
}

} // namespace mq
