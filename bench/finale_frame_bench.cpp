// A frame of "Matrix Fase 3" in the middle of the run, logic and physics together: the runner and
// its ground check, the boss, the camera rig, the run's zones and obstacles, the four worlds'
// maps and the HUD. The introduction is played through first; then the runner goes round the
// MadMax stretch between the theme zone and the first wall (its jumps and slide pass through
// the runner, whose first hit leaves it protected for the whole run).
#include <benchmark/benchmark.h>

#include <cstdio>

#include "AllocationCounter.hpp"
#include "BenchSupport.hpp"
#include "engine/backend/headless/HeadlessBackend.hpp"
#include "engine/core/Engine.hpp"
#include "engine/physics/Rigidbody2D.hpp"
#include "engine/storage/BackgroundWriter.hpp"
#include "game/core/Game.hpp"
#include "game/dialogue/DialogueManager.hpp"
#include "game/finale/TutorialStage3Handler.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/PlayerHealthController.hpp"

namespace {

// The stretch between the MadMax zone (150) and the first wall there (198).
constexpr float kLoopStart = 152, kLoopEnd = 195;

struct Run {
    engine::HeadlessBackend backend{{1280, 720}};
    std::unique_ptr<engine::Engine> e;
    engine::Rigidbody2D* body = nullptr;
    std::string failure;

    Run() {
        e = std::make_unique<engine::Engine>(bench::engineOptions());
        e->setBackend(&backend);
        if (!e->loadSceneNow("Matrix Fase 3")) {
            failure = "the finale was refused";
            return;
        }
        game::Game* hub = game::Game::find(*e);
        engine::GameObject* player = e->find("Player");
        engine::GameObject* tutorial = e->find("Tutorial");
        if (!hub || !player || !tutorial) {
            failure = "the finale has no hub, runner or introduction";
            return;
        }
        body = player->getComponent<engine::Rigidbody2D>();
        // Protected for good after a first hit: the run never ends in a reload.
        player->getComponent<game::PlayerController>()->recoveryTime = 1e9f;
        player->getComponent<game::PlayerHealthController>()->Life = 1000;
        auto* intro = tutorial->getComponent<game::TutorialStage3Handler>();
        for (int i = 0; i < 60 * 30 && (intro->TutorialDialogueIsRunning || !intro->firstPartFinished); ++i) {
            if (game::DialogueManager* d = hub->dialogueManager.get(); d && d->dialogueIsExecuting) d->DisplayNextSentence();
            e->frame(1.0 / 60.0);
        }
        if (intro->TutorialDialogueIsRunning) failure = "the introduction did not end";
        body->setPosition({kLoopStart, -0.55f});
        for (int i = 0; i < 60 * 20; ++i) frame();  // round the loop a few times: every buffer has grown
        e->fileWriter().flush();  // the save of the scene's start, written on the writer's own thread
    }

    void frame() {
        if (body->position().x > kLoopEnd) body->setPosition({kLoopStart, body->position().y});
        e->frame(1.0 / 60.0);
    }
};

void BM_FinaleRunFrame(benchmark::State& state) {
    Run run;
    if (!run.failure.empty()) {
        for (const auto& line : run.e->log().lines()) std::fprintf(stderr, "%s\n", line.text.c_str());
        state.SkipWithError(run.failure.c_str());
        return;
    }
    std::size_t allocations = 0, frames = 0, framesAllocating = 0;
    for (auto _ : state) {
        std::size_t before = bench::allocationCount();
        run.frame();
        std::size_t made = bench::allocationCount() - before;
        allocations += made;
        framesAllocating += made != 0;
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(allocations) / double(frames ? frames : 1);
    state.counters["frames_allocating"] = double(framesAllocating);
}
BENCHMARK(BM_FinaleRunFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
