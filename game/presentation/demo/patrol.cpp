/*
 * Builds one looping tween sequence at start, from the local position the node has then, and
 * counts a round at the end of each pass. The two half turns add up to 360 degrees, so each pass
 * ends with the heading it began with.
 */
#include "game/presentation/demo/patrol.h"

#include "engine/scene/scene.h"
#include "engine/tween/tween_system.h"

namespace mq {

MQ_REGISTER_COMPONENT(Patrol);

void Patrol::OnStart() {
    TweenSystem& tweens = GetScene()->Service<TweenSystem>();
    Node& node = GetNode();
    glm::vec3 home = GetTransform().LocalPosition();
    tweens.CreateSequence(&node)
        .Append(tweens.Jump(node, home + offset, hopHeight, 1, hopTime, Space::Local))
        .AppendInterval(0.3f)
        .Append(tweens.Turn(node, {0, 1, 0}, 180, 0.3f))
        .Append(tweens.Jump(node, home, hopHeight, 2, hopTime, Space::Local))
        .Append(tweens.Turn(node, {0, 1, 0}, 180, 0.3f))
        .AppendCallback([this] { ++m_Rounds; })
        .SetLoops(-1, LoopMode::Restart);
}

} // namespace mq
