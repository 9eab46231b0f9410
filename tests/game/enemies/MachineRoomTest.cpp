// The machine room as shipped, with one of the game's guards steered into its equipment: blown up
// there, it unlocks that equipment's armored door, and the sabotaged terminal's lamp goes dark.
#include <gtest/gtest.h>

#include "engine/core/Engine.hpp"
#include "game/core/Game.hpp"
#include "game/core/ScenarioData.hpp"
#include "game/enemies/EnemyHackController.hpp"
#include "game/input/InputController.hpp"
#include "game/player/PlayerController.hpp"
#include "support/TestSupport.hpp"

using namespace game;

namespace {

TEST(MachineRoom, AGuardBlownUpInAnEquipmentAreaUnlocksItsArmoredDoor) {
    struct Case {
        const char* equipment;
        bool door2;
    };
    for (Case c : {Case{"ArmoredDoorEquipment-2", true}, Case{"ArmoredDoorEquipment-3", false}}) {
        SCOPED_TRACE(c.equipment);
        testing_support::TestEngine t(GAME_CONTENT_DIR);
        ASSERT_TRUE(t->loadSceneNow("Matrix Fase 2.1 - Sala de Máquinas"));
        t.frames(2);
        Game& hub = *Game::find(*t);
        hub.player->hackLVL = HackLevel::Level_2;
        engine::GameObject* area = t->find(c.equipment);
        ASSERT_NE(area, nullptr);
        // A guard standing in the area (its middle 0.8 above the floor), hacked and steered.
        engine::Vec3 at = area->transform().position() + engine::Vec3{0, 0.8f, 0};
        engine::GameObject* guard = t->instantiate("GuardSniper", at);
        ASSERT_NE(guard, nullptr);
        auto& hack = *guard->getComponent<EnemyHackController>();
        t.frames(3);
        EXPECT_TRUE(hack.isInRangeofEquipment);
        EXPECT_EQ(hack.nameOfEquipment, c.equipment);
        hack.enterHackMode();
        t.frames(2);
        // The tap on the guard itself: what the interpreter selected.
        hub.inputController->selectedGameObject = guard;
        t.frames(1);
        ScenarioData& gates = *hub.scenarioData;
        EXPECT_EQ(gates.ArmoredDoorLevel2, c.door2);
        EXPECT_EQ(gates.ArmoredDoorLevel3, !c.door2);
        EXPECT_TRUE(t->log().contains(std::string("NOME DO EQUIP DESTRUTIVEL ") + c.equipment));
        t.seconds(0.2);
        EXPECT_FALSE(guard->activeSelf());
    }
}

}  // namespace
