// Parameters reached by number: the same name gives the same number in every animation, and
// setting by number is setting by name, down to creating a missing parameter and refusing the
// wrong kind.
#include <gtest/gtest.h>

#include "engine/animation/Animator.hpp"
#include "support/TestSupport.hpp"

using namespace engine;
using testing_support::TestEngine;

namespace {

TEST(AnimatorParameterId, ANumberReachesTheParameterItsNameDoes) {
    TestEngine t;
    auto& a = t->createObject("A").addComponent<Animator>();
    auto& b = t->createObject("B").addComponent<Animator>();
    const AnimatorParameterId walking = Animator::parameterId("Walking");
    EXPECT_EQ(Animator::parameterId("Walking"), walking);
    EXPECT_NE(Animator::parameterId("Running"), walking);

    b.setBool("Running", true);  // another parameter first, so places differ between the two
    a.setBool(walking, true);
    b.setBool(walking, true);
    EXPECT_TRUE(a.getBool("Walking")) << "created by number";
    EXPECT_TRUE(b.getBool(walking));
    a.setBool("Walking", false);
    EXPECT_FALSE(a.getBool(walking));

    const AnimatorParameterId attack = Animator::parameterId("Attack");
    a.setTrigger(attack);
    EXPECT_TRUE(a.getBool("Attack"));
    a.resetTrigger(attack);
    EXPECT_FALSE(a.getBool(attack));
    // A bool set as a trigger is refused, as by name.
    a.setTrigger(walking);
    EXPECT_FALSE(a.getBool(walking));
    EXPECT_TRUE(t->log().contains("\"Walking\" is a bool, not a trigger"));
}

}  // namespace
