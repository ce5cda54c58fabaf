#pragma once
// Undo as a history of snapshots: after every edit the owner records the state the stage shows;
// an undo steps back to the snapshot before and the owner rebuilds the stage from it. A redo steps
// forward again over what was undone, until a new edit is recorded: that edit takes the place of
// the undone records, so they can no longer be redone.
//
// A fixed ring of `capacity` records, allocated once. Records are overwritten in place by the
// owner's record callback, so an edit costs one copy into storage that already exists. The records
// held are slots (pos + k) % capacity for k = 0 .. size - 1, oldest first; the newest is Current().
// The undone records that can be redone follow it, slots (pos + size + k) % capacity for
// k = 0 .. redo - 1, so size + redo <= capacity always holds.
//
// RecordIfChanged() takes the owner's state into one spare record first and keeps it only when it
// differs from Current(): a gesture or a pick that ends where it began is no step, and it leaves
// what was undone ready for a redo.

#include "platform/device/Assert.h"

#include <concepts>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

template <class T> class UndoBuffer
{
public:
    // Fills the slot that receives a new record with the owner's current state.
    using RecordDelegate = std::function<void(T&)>;
    // Rebuilds the stage from Current() after a step back or forward.
    using UndoDelegate = std::function<void()>;

    UndoBuffer(std::int32_t capacity, UndoDelegate onUndo, RecordDelegate onRecord)
        : m_OnUndo(std::move(onUndo)), m_OnRecord(std::move(onRecord))
    {
        PD_ASSERT(capacity >= 1, "UndoBuffer needs a capacity of at least 1");
        m_Buffer.resize(static_cast<std::size_t>(capacity));
    }

    std::int32_t Capacity() const { return static_cast<std::int32_t>(m_Buffer.size()); }
    std::int32_t Size() const { return m_Size; }
    // There is an older state to go back to.
    bool CanUndo() const { return m_Size > 1; }
    // Undone records that a redo would bring back, newest undone last.
    std::int32_t RedoCount() const { return m_Redo; }
    bool CanRedo() const { return m_Redo > 0; }

    // Forgets the history; the slots keep their storage for the records that follow.
    void Reset()
    {
        m_Pos = 0;
        m_Size = 0;
        m_Redo = 0;
    }

    // Stores the owner's current state as the newest record, dropping the oldest when full. What
    // was undone can no longer be redone: the new record takes the first undone record's slot.
    void Record()
    {
        m_Redo = 0;
        std::int32_t index = (m_Pos + m_Size) % Capacity();
        if (m_Size < Capacity())
            ++m_Size;
        else
            m_Pos = (m_Pos + 1) % Capacity();
        if (m_OnRecord)
            m_OnRecord(m_Buffer[static_cast<std::size_t>(index)]);
    }

    // Record() when the owner's state differs from Current() (or nothing is recorded yet); else
    // nothing changes, the redo included. True when a record was added.
    bool RecordIfChanged() requires std::equality_comparable<T>
    {
        if (m_Size < 1)
        {
            Record();
            return true;
        }
        if (m_OnRecord)
            m_OnRecord(m_Spare);
        if (m_Spare == Current())
            return false;
        m_Redo = 0;
        const std::int32_t index = (m_Pos + m_Size) % Capacity();
        if (m_Size < Capacity())
            ++m_Size;
        else
            m_Pos = (m_Pos + 1) % Capacity();
        // The slot's old storage becomes the spare for the next comparison.
        std::swap(m_Buffer[static_cast<std::size_t>(index)], m_Spare);
        return true;
    }

    // Steps back over the newest record, which is kept for a redo, and lets the owner rebuild from
    // the one before. False when empty.
    // Owners only undo while CanUndo(), so Current() holds a record afterwards.
    bool Undo()
    {
        if (m_Size < 1)
            return false;
        --m_Size;
        ++m_Redo;
        if (m_OnUndo)
            m_OnUndo();
        return true;
    }

    // Brings back the record undone last and lets the owner rebuild from it. False when nothing
    // was undone since the last Record() or Reset().
    bool Redo()
    {
        if (m_Redo < 1)
            return false;
        PD_ASSERT(m_Size + m_Redo <= Capacity(), "UndoBuffer: undone records overlap the held ones");
        ++m_Size;
        --m_Redo;
        if (m_OnUndo)
            m_OnUndo();
        return true;
    }

    // The newest record. Only while Size() >= 1.
    T& Current()
    {
        PD_ASSERT(m_Size >= 1, "UndoBuffer::Current needs a recorded state: call Record() after Reset()");
        return m_Buffer[static_cast<std::size_t>((m_Pos + m_Size - 1) % Capacity())];
    }
    const T& Current() const { return const_cast<UndoBuffer&>(*this).Current(); }

private:
    std::vector<T> m_Buffer; // sized once in the constructor, never reallocated
    T m_Spare{};             // RecordIfChanged's candidate, swapped into the ring when kept
    std::int32_t m_Pos = 0;  // slot of the oldest record
    std::int32_t m_Size = 0;
    std::int32_t m_Redo = 0; // undone records after the newest, still intact
    UndoDelegate m_OnUndo;
    RecordDelegate m_OnRecord;
};
