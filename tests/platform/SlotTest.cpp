#include "platform/Slot.h"
#include "tests/support/ScopedInstall.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

class IGreeter
{
public:
    virtual ~IGreeter() = default;
    virtual int Greet() const = 0;
};

class TStandInGreeter : public IGreeter
{
public:
    TStandInGreeter() { ++Made; }
    int Greet() const override { return 0; }
    // Counts constructions over the whole program, other tests included, so a test that reads it
    // has to set it to 0 first.
    static inline int Made = 0;
};

class TFixedGreeter : public IGreeter
{
public:
    explicit TFixedGreeter(int answer) : m_answer(answer) {}
    int Greet() const override { return m_answer; }

private:
    int m_answer;
};

TEST(Slot, SetReturnsTheOneItReplaces)
{
    TSlot<IGreeter> slot;
    EXPECT_EQ(slot.Find(), nullptr);
    // Set hands back what was there before, and the first call finds an empty slot.
    EXPECT_EQ(slot.Set(std::make_unique<TFixedGreeter>(1)), nullptr);
    std::unique_ptr<IGreeter> previous = slot.Set(std::make_unique<TFixedGreeter>(2));
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(previous->Greet(), 1);
    EXPECT_EQ(slot.Get().Greet(), 2);
}

TEST(Slot, EmptySlotWithoutStandInRefusesGet)
{
    TSlot<IGreeter> slot;
    EXPECT_THROW(slot.Get(), std::logic_error);
    slot.Set(std::make_unique<TFixedGreeter>(3));
    slot.Set(nullptr);
    EXPECT_EQ(slot.Find(), nullptr);
}

TEST(Slot, EagerStandInComesBackWhenNothingIsInstalled)
{
    TSlot<IGreeter> slot{std::in_place_type<TStandInGreeter>};
    ASSERT_NE(slot.Find(), nullptr);
    EXPECT_EQ(slot.Get().Greet(), 0);
    slot.Set(std::make_unique<TFixedGreeter>(4));
    EXPECT_EQ(slot.Get().Greet(), 4);
    std::unique_ptr<IGreeter> replaced = slot.Set(nullptr);
    EXPECT_EQ(replaced->Greet(), 4);
    ASSERT_NE(slot.Find(), nullptr);
    EXPECT_EQ(slot.Get().Greet(), 0);
}

TEST(Slot, StandInOnFirstUseIsNotMadeForAReplacement)
{
    TStandInGreeter::Made = 0;
    TSlot<IGreeter> slot{std::in_place_type<TStandInGreeter>, TSlot<IGreeter>::OnFirstUse};
    EXPECT_EQ(slot.Find(), nullptr);
    slot.Set(std::make_unique<TFixedGreeter>(5));
    EXPECT_EQ(slot.Get().Greet(), 5);
    EXPECT_EQ(TStandInGreeter::Made, 0);
    slot.Set(nullptr);
    EXPECT_EQ(slot.Get().Greet(), 0);
    EXPECT_EQ(TStandInGreeter::Made, 1);
}

// The greeters live on the stack, so a slot that deleted them would break the test.
TEST(BorrowedSlot, SetReturnsTheOneItReplacesAndNeverOwns)
{
    TFixedGreeter first(6);
    TFixedGreeter second(7);
    TBorrowedSlot<IGreeter> slot;
    EXPECT_EQ(slot.Set(&first), nullptr);
    EXPECT_EQ(slot.Set(&second), &first);
    EXPECT_EQ(slot.Find(), &second);
}

TSlot<IGreeter>& Greeters()
{
    static TSlot<IGreeter> slot{std::in_place_type<TStandInGreeter>};
    return slot;
}

std::unique_ptr<IGreeter> SetGreeter(std::unique_ptr<IGreeter> greeter)
{
    return Greeters().Set(std::move(greeter));
}

TBorrowedSlot<IGreeter>& BorrowedGreeters()
{
    static TBorrowedSlot<IGreeter> slot;
    return slot;
}

IGreeter* RegisterGreeter(IGreeter* greeter)
{
    return BorrowedGreeters().Set(greeter);
}

TEST(ScopedInstall, PutsThePreviousOneBackOnScopeExit)
{
    SetGreeter(std::make_unique<TFixedGreeter>(8));
    {
        test::TScopedInstall outer(SetGreeter, std::make_unique<TFixedGreeter>(9));
        EXPECT_EQ(Greeters().Get().Greet(), 9);
        {
            test::TScopedInstall inner(SetGreeter, nullptr);
            EXPECT_EQ(Greeters().Get().Greet(), 0);
        }
        EXPECT_EQ(Greeters().Get().Greet(), 9);
    }
    EXPECT_EQ(Greeters().Get().Greet(), 8);
    SetGreeter(nullptr);
}

TEST(ScopedInstall, PutsThePreviousRegistrationBack)
{
    TFixedGreeter kept(10);
    TFixedGreeter fake(11);
    RegisterGreeter(&kept);
    {
        test::TScopedInstall registration(RegisterGreeter, &fake);
        EXPECT_EQ(BorrowedGreeters().Find(), &fake);
    }
    EXPECT_EQ(BorrowedGreeters().Find(), &kept);
    // kept is a local variable, so its pointer must leave the static slot before the test returns.
    RegisterGreeter(nullptr);
}

} // namespace
} // namespace sv
