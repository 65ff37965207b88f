#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "game/core/save/save_record.h"

namespace mq {

// Where a character stood: world position x, y, z, then its rotation as Euler angles x, y, z
// in degrees.
struct CharacterSave {
    std::vector<float> Data;

    void SetData(glm::vec3 position, glm::vec3 euler) {
        Data = {position.x, position.y, position.z, euler.x, euler.y, euler.z};
    }
    // Missing numbers (a damaged record) read as zero.
    glm::vec3 Position() const { return {At(0), At(1), At(2)}; }
    glm::vec3 Euler() const { return {At(3), At(4), At(5)}; }
    bool IsComplete() const { return Data.size() >= 6; }

private:
    float At(size_t i) const { return i < Data.size() ? Data[i] : 0.0f; }
};
MQ_SAVE_RECORD(CharacterSave, Data)

} // namespace mq
