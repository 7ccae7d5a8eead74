// A flat open-addressing table from a handle the core issued to its object. Lookups take no lock
// and allocate nothing: the bus checks every target against it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

template <typename T>
class HandleTable {
public:
    HandleTable() { m_slots.resize(16); }

    void Insert(intptr_t handle, T* object)
    {
        // Keeps the table at most half full: with 16 slots the ninth insert gives (8+1)*2 = 18 >
        // 16 and doubles it to 32, leaving an empty slot for every probe to stop at.
        if ((m_size + 1) * 2 > m_slots.size())
            Grow();
        InsertSlot(m_slots, handle, object);
        ++m_size;
    }

    T* Find(intptr_t handle) const
    {
        // Handle 0 marks an empty slot, so it can never be stored or found.
        if (handle == 0)
            return nullptr;
        const size_t mask = m_slots.size() - 1;
        // Linear probing from the hashed slot; the mask works because the size stays a power of
        // two.
        for (size_t i = Hash(handle) & mask;; i = (i + 1) & mask) {
            const Slot& slot = m_slots[i];
            if (slot.handle == handle)
                return slot.object;
            if (slot.handle == 0)
                return nullptr;
        }
    }

    void Clear()
    {
        // Entries leave only here, and the table shrinks back to 16 slots.
        m_slots.assign(16, Slot {});
        m_size = 0;
    }

    size_t Size() const { return m_size; }

private:
    struct Slot {
        intptr_t handle = 0;
        T* object = nullptr;
    };

    static size_t Hash(intptr_t handle)
    {
        uint64_t x = uint64_t(handle);
        x ^= x >> 29;
        x *= 0x9E3779B97F4A7C15ull;
        return size_t(x >> 17);
    }

    static void InsertSlot(std::vector<Slot>& table, intptr_t handle, T* object)
    {
        const size_t mask = table.size() - 1;
        for (size_t i = Hash(handle) & mask;; i = (i + 1) & mask) {
            // A handle already present gets its object replaced in the same slot.
            if (table[i].handle == 0 || table[i].handle == handle) {
                table[i] = {handle, object};
                return;
            }
        }
    }

    void Grow()
    {
        std::vector<Slot> bigger(m_slots.size() * 2);
        for (const Slot& slot : m_slots)
            if (slot.handle != 0)
                InsertSlot(bigger, slot.handle, slot.object);
        m_slots.swap(bigger);
    }

    std::vector<Slot> m_slots;
    size_t m_size = 0;
};
