#pragma once
#include <string>

#include "engine/core/log.h"
#include "engine/scene/scene.h"

namespace mq {

std::string FullTypeName(const std::type_info& type);

// Base of every scene-wide manager. `Instance()` finds the manager in the playing scene on
// first use, inactive objects included, and remembers it; a destroyed manager (after a
// reload) counts as missing and is looked up again.
template <class T>
class Singleton : public Component {
public:
    static T* Instance() {
        if (T* cached = s_Instance.Get()) return cached;
        Scene* scene = Scene::Active();
        T* found = scene ? scene->FindObjectOfType<T>(true) : nullptr;
        if (!found) {
            Log::Warning("Can't Find Instance Of Type {} In the scene", FullTypeName(typeid(T)));
            return nullptr;
        }
        s_Instance = found;
        return found;
    }

private:
    static inline Ref<T> s_Instance;
};

} // namespace mq
