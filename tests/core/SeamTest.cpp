/*
 * Checks the registry through which code finds the current implementation of an interface.
 * Registering an object returns a handle that keeps it in place, and the newest live handle
 * decides which object is current; with none left, a default object answers. The tests end handles
 * out of order, move, copy, overwrite and release them, and show that separate keys do not see
 * each other.
 */
#include "core/Seam.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace
{
// Not abstract, since the interface itself, with its default answers, serves as the null object.
class Greeter : public Seam<Greeter>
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

// Tags only; they are never defined because just their identity as types matters.
struct KeyA;
struct KeyB;

TEST(Seam, WithoutARegistrationCurrentIsTheNullObject)
{
    EXPECT_FALSE(Greeter::HasCurrent());
    EXPECT_EQ(Greeter::Current().Name(), "nobody");
}

// Registrations end in any order; the newest live one is current and no ended one comes back.
TEST(Seam, RegistrationsNestAndEndInAnyOrder)
{
    Named a("a"), b("b"), c("c");
    // Wrapped in optional so that each registration can be ended on its own, independently of
    // scope order.
    std::optional<SeamRegistration> ra(Greeter::SetCurrent(a));
    std::optional<SeamRegistration> rb(Greeter::SetCurrent(b));
    std::optional<SeamRegistration> rc(Greeter::SetCurrent(c));
    EXPECT_EQ(Greeter::Current().Name(), "c");
    rb.reset(); // the middle one
    EXPECT_EQ(Greeter::Current().Name(), "c");
    rc.reset();
    EXPECT_EQ(Greeter::Current().Name(), "a") << "b ended earlier and must not come back";
    ra.reset();
    EXPECT_FALSE(Greeter::HasCurrent());
}

TEST(Seam, MovingCopyingAndReleasing)
{
    Named a("a");
    SeamRegistration moved;
    {
        SeamRegistration first = Greeter::SetCurrent(a);
        moved = std::move(first);
        // The source gives up its hold, so leaving this scope must not end the registration.
        EXPECT_FALSE(first.IsActive());
    }
    EXPECT_EQ(Greeter::Current().Name(), "a") << "the moved-to registration still holds";

    const SeamRegistration copy = moved; // a cloned component's copy registers nothing
    EXPECT_FALSE(copy.IsActive());

    Named b("b");
    moved = Greeter::SetCurrent(b); // assigning over a registration ends it
    EXPECT_EQ(Greeter::Current().Name(), "b");
    moved.Release();
    moved.Release();
    // Had the assignment left a registered, it would be current again now that b is gone. The
    // second release must do nothing.
    EXPECT_FALSE(Greeter::HasCurrent());
}

TEST(Seam, KeysAreSeparateRegistries)
{
    Named a("a");
    const SeamRegistration registration = Seam<Greeter, KeyA>::SetCurrent(a);
    EXPECT_EQ((Seam<Greeter, KeyA>::Current().Name()), "a");
    EXPECT_FALSE((Seam<Greeter, KeyB>::HasCurrent()));
    EXPECT_EQ((Seam<Greeter, KeyB>::Current().Name()), "nobody");
    // The default key is a registry of its own as well.
    EXPECT_FALSE(Greeter::HasCurrent());
}
} // namespace
