// The staff figures: a lean for every piece of work and a sway to wave, back at rest after,
// and the film set's staffed cameras gesturing as they film.
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/scene/scene.h"
#include "engine/store/pref_store.h"
#include "game/tasks/staff/worker.h"
#include "tests/game/film_set_test_kit.h"

namespace mq {
namespace {

// One step length serves as the scene's fixed step and as the frame time passed to StepFrame.
constexpr float STEP = 1.0f / 120.0f;

// Multiplying by the inverse of rest leaves only the turn made since rest, so the way the node
// faces in its parent drops out. With rest at 180 degrees and a lean on top, just the lean is
// measured, in degrees.
float DegreesFromRest(const Worker& figure, glm::quat rest) {
    return glm::degrees(glm::angle(glm::inverse(rest) * figure.GetTransform().LocalRotation()));
}

TEST(StaffFigure, LeansToWorkAndSwaysToWaveThenStandsAsBefore) {
    Scene scene;
    scene.SetFixedStep(STEP);
    Node* node = scene.CreateNode("Staff");
    // The node is turned before the Worker is added, so a gesture that played from, or returned
    // to, the identity rotation would show up as a large angle from rest.
    node->GetTransform().SetLocalEulerAngles({0, 180, 0});
    const glm::quat rest = node->GetTransform().LocalRotation();
    Worker* figure = node->AddComponent<Worker>();

    struct Case {
        const char* what;
        void (Worker::*gesture)();
        float seconds, deepest;
    };
    for (const Case& c : {Case{"work", &Worker::Interact, Worker::GESTURE_TIME, figure->leanAngle},
                          Case{"wave", &Worker::DoWaving, Worker::WAVE_TIME, figure->waveAngle}}) {
        SCOPED_TRACE(c.what);
        (figure->*c.gesture)();
        float deepest = 0;
        // Runs 0.05 s, about six frames, past the gesture's own length, so it has ended by the
        // time rest is checked. The deepest angle is sampled once per frame, hence the tolerance
        // of a whole degree on it.
        for (int i = 0; i * STEP < c.seconds + 0.05f; ++i) {
            scene.StepFrame(STEP);
            deepest = std::max(deepest, DegreesFromRest(*figure, rest));
        }
        EXPECT_NEAR(deepest, c.deepest, 1.0f);
        EXPECT_FALSE(figure->IsGesturing());
        EXPECT_NEAR(DegreesFromRest(*figure, rest), 0, 1e-3f);
    }
}

TEST(StaffFigure, AStaffedCamerasFigureStandsAtItsPostAndGesturesAsItFilms) {
    DataLibrary data(DataLibrary::DefaultRoot());
    PrefStore prefs = PrefStore::OpenInMemory();
    test::FilmSetRun run(data, prefs);
    run.scene->Step(0.5);
    ShootingCamera* camera = run.Camera(1);
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(camera->Staff(), nullptr);
    EXPECT_FALSE(camera->Staff()->IsOn()) << "nobody at an unbuilt camera";
    camera->Build(true);
    camera->Upgrade();
    ASSERT_EQ(camera->Level(), 2);
    run.scene->Step(0.2);
    Worker* figure = camera->Staff();
    EXPECT_TRUE(figure->IsOn());
    bool gestured = false;
    // Looks after every frame because a gesture ends by itself and a single later look could miss
    // it. The bound is 20 s of scene time, or 2400 frames.
    for (int i = 0; i * STEP < 20 && !gestured; ++i) {
        run.scene->StepFrame(STEP);
        gestured = figure->IsGesturing();
    }
    EXPECT_TRUE(gestured) << "the figure leans as the camera makes a disc";
}

} // namespace
} // namespace mq
