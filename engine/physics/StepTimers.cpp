// Box2D times every step for its profile (b2World::GetProfile), asking the system clock some
// thirty times a step. The game never reads that profile, and in a headless run those clock
// calls were an eighth of the whole frame's time. So the executable defines Box2D's timer itself,
// as a timer that reads zero: libbox2d is a shared library and calls its timer through the
// procedure linkage table, and the dynamic linker binds those calls to the executable's
// definitions before the library's own. (Against a Box2D linked statically, or built to bind its
// own calls, these would go unused and the profile would be timed as before; a physics test
// checks that the profile reads zero.)
#include <box2d/b2_timer.h>

b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) {}

void b2Timer::Reset() {}

float b2Timer::GetMilliseconds() const { return 0.0f; }
