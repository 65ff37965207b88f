#pragma once

namespace mq {

// Whether the screen shows tutorial stage `stage` as a player first sees it: the stage has
// started after its delay, with its hint and arrow up, and the camera has glided back to the
// player from showing the target, so the screen pointer is on too where the stage has one. The
// stage count stands for the tutorial just over.
bool ShowsTutorialStage(int stage);

} // namespace mq
