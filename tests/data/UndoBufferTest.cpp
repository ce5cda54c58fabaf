#include "data/UndoBuffer.h"

#include "data/CharacterData.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>

// Counts heap allocations while a test holds an AllocationCounter.
namespace
{
std::atomic<bool> g_Counting{false};
std::atomic<int> g_Allocations{0};

struct AllocationCounter
{
    AllocationCounter()
    {
        g_Allocations = 0;
        g_Counting = true;
    }
    ~AllocationCounter() { g_Counting = false; }
    int Count() const { return g_Allocations; }
};
} // namespace

void* operator new(std::size_t size)
{
    if (g_Counting)
        ++g_Allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace
{
// A buffer of ints whose record callback stores a running edit number.
struct Counted
{
    int Edit = 0;
    int Undos = 0;
    UndoBuffer<int> Buffer;
    explicit Counted(int capacity)
        : Buffer(
              capacity, [this] { ++Undos; }, [this](int& slot) { slot = ++Edit; })
    {
    }
};

TEST(UndoBuffer, FullRingDropsTheOldestRecord)
{
    Counted h(10);
    for (int i = 0; i < 12; ++i)
        h.Buffer.Record();
    EXPECT_EQ(h.Buffer.Size(), 10);
    EXPECT_EQ(h.Buffer.Current(), 12);
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(h.Buffer.Undo());
    EXPECT_EQ(h.Undos, 9);
    EXPECT_EQ(h.Buffer.Current(), 3); // the oldest record still held
    EXPECT_FALSE(h.Buffer.CanUndo());
}

TEST(UndoBuffer, SmallHistories)
{
    Counted h(10);
    EXPECT_FALSE(h.Buffer.Undo()) << "empty";
    EXPECT_EQ(h.Undos, 0);

    h.Buffer.Record();
    h.Buffer.Reset();
    h.Buffer.Record();
    EXPECT_EQ(h.Buffer.Size(), 1);
    EXPECT_FALSE(h.Buffer.CanUndo());
    EXPECT_EQ(h.Buffer.Current(), 2);

    // A record after an undo takes the undone record's place.
    h.Buffer.Record();
    h.Buffer.Record();
    EXPECT_TRUE(h.Buffer.CanUndo());
    h.Buffer.Undo();
    EXPECT_EQ(h.Buffer.Current(), 3);
    h.Buffer.Record();
    EXPECT_EQ(h.Buffer.Size(), 3);
    EXPECT_EQ(h.Buffer.Current(), 5);

    Counted one(1);
    for (int i = 0; i < 3; ++i)
    {
        one.Buffer.Record();
        EXPECT_FALSE(one.Buffer.CanUndo());
        EXPECT_EQ(one.Buffer.Current(), i + 1);
    }
}

TEST(UndoBuffer, RecordingReusesTheSlotsStorage)
{
    CharacterData stage = CharacterData::CreateEmpty();
    stage.HairColor = "a-colour-id-too-long-for-small-strings";
    for (int i = 0; i < 15; ++i)
        stage.Decorations.emplace_back("decoration-guid-0000-0000-0000-00000000000" + std::to_string(i % 10),
                                       i, false);
    UndoBuffer<CharacterData> buffer(
        4, [] {}, [&](CharacterData& slot) { slot.CopyFrom(stage); });
    for (int i = 0; i < 4; ++i) // every slot gets its storage once
        buffer.Record();

    AllocationCounter counter;
    for (int i = 0; i < 20; ++i)
    {
        stage.Rotation = static_cast<float>(i);
        buffer.Record();
        if (i % 3 == 0)
            buffer.Undo();
    }
    EXPECT_EQ(counter.Count(), 0);
    EXPECT_EQ(buffer.Current().Rotation, 19.0f);
}
} // namespace
