/*
 * Checks what the undo history holds after records, undos, redos and resets, and that recording
 * into used slots makes no heap allocation. The tests of order drive an int buffer through
 * Counted, whose callbacks number the edits, so a current value of 7 means the seventh record is
 * in place. The two storage tests record a CharacterData and read the count kept by the replaced
 * global operator new. They fill the slots before counting starts, since first use has to
 * allocate.
 */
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

// The counters are global, so only one instance may live at a time: a second would zero the
// first's count.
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

// Replaces the allocator for the whole test binary. Array allocations count too, as the standard
// operator new[] calls this one; over-aligned types use other overloads and are not counted.
void* operator new(std::size_t size)
{
    if (g_Counting)
        ++g_Allocations;
    // malloc(0) may return null, which would be taken for exhausted memory below.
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
    // Its callbacks capture this, so a Counted must stay where it was built.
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
    // Edits 2, 3 and 4 were held, the undo stepped back to 3, and edit 5 replaced 4: three
    // records, not four.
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
    // The ids are too long for small-string storage, so a copy that failed to reuse memory would
    // allocate; i % 10 keeps their lengths equal.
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
        // After an undo the next record overwrites the slot just undone, so that path is counted
        // too. Step 19 does not undo, so its rotation stays current.
        if (i % 3 == 0)
            buffer.Undo();
    }
    EXPECT_EQ(counter.Count(), 0);
    EXPECT_EQ(buffer.Current().Rotation, 19.0f);
}
} // namespace

namespace
{
// Each row: operations from a fresh history of six records in a ring of `Capacity`, then what the
// history holds. 'u' undo, 'r' redo, 'e' a new edit.
struct RedoCase
{
    const char* Name;
    int Capacity;
    const char* Steps;
    // Records up to the current one; those open to redo are left out.
    int Size;
    int Current;
    int Redo;
    // Undo and redo share one callback: three undos and two redos give 5, and a call with nothing
    // to restore adds none.
    int Restores; // undo callbacks seen
};

TEST(UndoBuffer, RedoWalksForwardOverWhatWasUndone)
{
    const RedoCase cases[] = {
        {"undo three, redo two", 10, "uuurr", 5, 5, 1, 5},
        {"undo three, redo three, the fourth fails", 10, "uuurrrr", 6, 6, 0, 6},
        {"a new edit drops what could be redone", 10, "uuure", 5, 7, 0, 4},
        {"redo after the edit has nothing to bring back", 10, "uuer", 5, 7, 0, 2},
        {"undo to the oldest and all the way back", 10, "uuuuurrrrr", 6, 6, 0, 10},
        {"a full ring redoes into the slots it undid", 6, "uuurr", 5, 5, 1, 5},
        {"a full ring takes new edits after an undo", 6, "uueeee", 6, 10, 0, 2},
        {"nothing undone, nothing to redo", 10, "r", 6, 6, 0, 0},
    };
    // The six records are numbered 1 to 6, so the first new edit is 7. Traced for "uueeee" in a
    // ring of six: two undos leave 1 to 4, edits 7 to 10 follow, and the two oldest drop out,
    // leaving 3, 4, 7, 8, 9, 10.
    for (const RedoCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Counted h(c.Capacity);
        for (int i = 0; i < 6; ++i)
            h.Buffer.Record();
        for (const char* step = c.Steps; *step; ++step)
        {
            if (*step == 'u')
                h.Buffer.Undo();
            else if (*step == 'r')
                h.Buffer.Redo();
            else
                h.Buffer.Record();
        }
        EXPECT_EQ(h.Buffer.Size(), c.Size);
        EXPECT_EQ(h.Buffer.Current(), c.Current);
        EXPECT_EQ(h.Buffer.RedoCount(), c.Redo);
        EXPECT_EQ(h.Buffer.CanRedo(), c.Redo > 0);
        EXPECT_EQ(h.Undos, c.Restores);
    }
}

TEST(UndoBuffer, ResetForgetsWhatCouldBeRedone)
{
    Counted h(4);
    h.Buffer.Record();
    h.Buffer.Record();
    h.Buffer.Undo();
    ASSERT_TRUE(h.Buffer.CanRedo());
    h.Buffer.Reset();
    // Reset has to drop the redo count along with the size, or edit 2 could come back into an
    // empty history.
    EXPECT_FALSE(h.Buffer.Redo());
    h.Buffer.Record();
    EXPECT_EQ(h.Buffer.Size(), 1);
    EXPECT_FALSE(h.Buffer.CanRedo());
}
} // namespace

namespace
{
TEST(UndoBuffer, RecordIfChangedKeepsOnlyRealChangesAndTheRedoOverNoOps)
{
    int state = 1;
    UndoBuffer<int> buffer(
        3, [] {}, [&](int& slot) { slot = state; });
    EXPECT_TRUE(buffer.RecordIfChanged()) << "the first record is always kept";
    EXPECT_FALSE(buffer.RecordIfChanged()) << "nothing changed";
    EXPECT_EQ(buffer.Size(), 1);

    state = 2;
    EXPECT_TRUE(buffer.RecordIfChanged());
    buffer.Undo();
    state = 1; // the owner rebuilt the older state
    EXPECT_FALSE(buffer.RecordIfChanged()) << "a press that changes nothing after an undo";
    EXPECT_TRUE(buffer.CanRedo()) << "keeps the redo";
    state = 5;
    EXPECT_TRUE(buffer.RecordIfChanged());
    EXPECT_FALSE(buffer.CanRedo()) << "a real edit drops it";
    EXPECT_EQ(buffer.Current(), 5);

    // Through a full ring: the oldest goes, the order holds.
    for (int next : {6, 6, 7, 8})
    {
        // From 1, 5 the history grows to 1, 5, 6, skips the second 6, then drops 1 for 7 and 5 for
        // 8.
        state = next;
        buffer.RecordIfChanged();
    }
    EXPECT_EQ(buffer.Size(), 3);
    EXPECT_EQ(buffer.Current(), 8);
    buffer.Undo();
    EXPECT_EQ(buffer.Current(), 7);
    buffer.Undo();
    EXPECT_EQ(buffer.Current(), 6);
    EXPECT_FALSE(buffer.CanUndo());
}

TEST(UndoBuffer, RecordIfChangedReusesTheSpareStorage)
{
    CharacterData stage = CharacterData::CreateEmpty();
    for (int i = 0; i < 15; ++i)
        stage.Decorations.emplace_back("decoration-guid-0000-0000-0000-00000000000" + std::to_string(i % 10),
                                       i, false);
    UndoBuffer<CharacterData> buffer(
        4, [] {}, [&](CharacterData& slot) { slot.CopyFrom(stage); });
    // Every slot and the spare get their storage once.
    for (int i = 0; i < 6; ++i)
    {
        stage.Rotation = static_cast<float>(i);
        buffer.RecordIfChanged();
    }
    AllocationCounter counter;
    for (int i = 0; i < 20; ++i)
    {
        // Integer division gives 10, 10, 11, 11 up to 19, 19: ten records and ten calls that find
        // no change, and neither kind may allocate.
        stage.Rotation = static_cast<float>(i / 2 + 10); // every other one unchanged
        buffer.RecordIfChanged();
    }
    EXPECT_EQ(counter.Count(), 0);
    EXPECT_EQ(buffer.Current().Rotation, 19.0f);
}
} // namespace
