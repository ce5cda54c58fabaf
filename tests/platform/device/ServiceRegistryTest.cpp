/*
 * Looks up the service, handler or hooks that are in force at the moment. Registering returns a
 * ServiceRegistration that keeps the entry alive: the newest live entry answers, and ending it by
 * scope, Release or assignment lets an older one answer again. A hook list differs in that all its
 * live entries run. The service registries are reached through static functions and so outlast a
 * test, which is why each test has to leave them empty.
 */
#include "platform/device/ServiceRegistry.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace
{
// Serves as interface and null object at once: Current() falls back to a plain Greeter when
// nothing is registered, so the class must not be abstract.
class Greeter : public platform::OptionalService<Greeter>
{
public:
    virtual ~Greeter() = default;
    virtual std::string Name() const { return "nobody"; }
};

struct Named final : Greeter
{
    explicit Named(std::string name) : m_Name(std::move(name)) {}
    std::string Name() const override { return m_Name; }
    std::string m_Name;
};

// Tags that just make the template types differ; they are not defined because no object of them is
// needed.
struct KeyA;
struct KeyB;

TEST(OptionalService, WithoutARegistrationCurrentIsTheNullObject)
{
    // Holds as long as no other test has left a registration behind.
    EXPECT_FALSE(Greeter::HasCurrent());
    EXPECT_EQ(Greeter::Current().Name(), "nobody");
}

// Registrations end in any order; the newest live one is current and no ended one comes back.
TEST(OptionalService, RegistrationsNestAndEndInAnyOrder)
{
    Named a("a"), b("b"), c("c");
    // Wrapped in optional so that each registration can end when the test says so; plain locals
    // would end in reverse order.
    std::optional<platform::ServiceRegistration> ra(Greeter::SetCurrent(a));
    std::optional<platform::ServiceRegistration> rb(Greeter::SetCurrent(b));
    std::optional<platform::ServiceRegistration> rc(Greeter::SetCurrent(c));
    EXPECT_EQ(Greeter::Current().Name(), "c");
    rb.reset(); // the middle one
    EXPECT_EQ(Greeter::Current().Name(), "c");
    rc.reset();
    EXPECT_EQ(Greeter::Current().Name(), "a") << "b ended earlier and must not come back";
    ra.reset();
    EXPECT_FALSE(Greeter::HasCurrent());
}

TEST(OptionalService, MovingCopyingAndReleasing)
{
    Named a("a");
    // A default-made registration holds nothing until one is assigned to it.
    platform::ServiceRegistration moved;
    {
        platform::ServiceRegistration first = Greeter::SetCurrent(a);
        // "first" is destroyed at the end of this scope, which must not end the registration it
        // has given away.
        moved = std::move(first);
        EXPECT_FALSE(first.IsActive());
    }
    EXPECT_EQ(Greeter::Current().Name(), "a") << "the moved-to registration still holds";

    const platform::ServiceRegistration copy = moved; // a cloned component's copy registers nothing
    EXPECT_FALSE(copy.IsActive());

    Named b("b");
    // The right side runs first, so for a moment both are registered and b is the newest. Ending
    // the old registration must then take out a's entry, not the newest one.
    moved = Greeter::SetCurrent(b); // assigning over a registration ends it
    EXPECT_EQ(Greeter::Current().Name(), "b");
    moved.Release();
    // A second release finds nothing to end and does no harm.
    moved.Release();
    EXPECT_FALSE(Greeter::HasCurrent());
}

TEST(OptionalService, KeysAreSeparateRegistries)
{
    Named a("a");
    const platform::ServiceRegistration registration =
        platform::OptionalService<Greeter, KeyA>::SetCurrent(a);
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_EQ((platform::OptionalService<Greeter, KeyA>::Current().Name()), "a");
    EXPECT_FALSE((platform::OptionalService<Greeter, KeyB>::HasCurrent()));
    EXPECT_EQ((platform::OptionalService<Greeter, KeyB>::Current().Name()), "nobody");
    EXPECT_FALSE(Greeter::HasCurrent());
}

struct Clock
{
    // A required service has no null object; this text is what the failed lookup prints, as the
    // death check below expects.
    static constexpr const char* WhenMissing = "no Clock: construct one first";
    int Now = 7;
};

TEST(RequiredService, CurrentIsTheNewestRegisteredAndExistsEndsWithIt)
{
    EXPECT_FALSE(platform::RequiredService<Clock>::Exists());
    Clock a, b;
    b.Now = 8;
    {
        // Declared after the clocks, so it ends before the object it refers to.
        const platform::ServiceRegistration ra = platform::RequiredService<Clock>::Register(a);
        {
            const platform::ServiceRegistration rb = platform::RequiredService<Clock>::Register(b);
            EXPECT_EQ(platform::RequiredService<Clock>::Current().Now, 8);
        }
        EXPECT_EQ(platform::RequiredService<Clock>::Current().Now, 7);
    }
    EXPECT_FALSE(platform::RequiredService<Clock>::Exists());
#if !defined(PAPERDOLL_NO_ASSERTS)
    // Runs the call in a child process and matches its error output, so the test itself goes on.
    // It needs the assertion to be compiled in.
    EXPECT_DEATH(platform::RequiredService<Clock>::Current(), "no Clock: construct one first");
#endif
}

// A handler registered in a scope that ends early (a failed assertion returning) must not stay
// behind pointing into that scope's frame.
TEST(HandlerSlot, AHandlerEndsWithItsScopeAndTheOlderOneAnswersAgain)
{
    platform::HandlerSlot<int()> slot;
    EXPECT_FALSE(slot.Current());
    const platform::ServiceRegistration outer = slot.Register([] { return 1; });
    // The lambda is called on the spot and provides a scope that can be left early without leaving
    // the test.
    [&]
    {
        int local = 2;
        const platform::ServiceRegistration inner = slot.Register([&local] { return local; });
        EXPECT_EQ(slot.Current()(), 2);
        return; // an early return ends the registration too
    }();
    ASSERT_TRUE(slot.Current());
    EXPECT_EQ(slot.Current()(), 1);
}

TEST(HookList, HooksRunOldestFirstUntilTheirRegistrationEnds)
{
    platform::HookList<int> hooks;
    std::vector<int> calls;
    // Both hooks see 1 and store 1 and 10, in that order. With the first released, 2 stores just
    // 20, and 3 finds no hook left.
    platform::ServiceRegistration first = hooks.Add([&](int x) { calls.push_back(x); });
    platform::ServiceRegistration second = hooks.Add([&](int x) { calls.push_back(x * 10); });
    hooks.RunAll(1);
    first.Release();
    hooks.RunAll(2);
    second.Release();
    hooks.RunAll(3);
    EXPECT_EQ(calls, (std::vector<int>{1, 10, 20}));
    EXPECT_TRUE(hooks.Empty());
}
} // namespace
