#include "game/buildings/rooms/boss_room.h"

namespace mq {

MQ_REGISTER_COMPONENT(BossRoom);

void BossRoom::OnCreate() {
    PlayerIncome.SetLevel(0);
}

} // namespace mq
