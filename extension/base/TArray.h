/*
 * Defines a container interface with iterators and implements it as a contiguous array with a
 * selectable growth step. add and remove get a position from the virtual appendPosition and
 * indexOf and pass it to insertAt or removeAt, which check its range and shift the elements.
 * Lookups go through at, which answers an invalid index with the zero element instead of null. An
 * array iterator keeps an index and a reference to its array, so the array must outlive it.
 */
#pragma once

#include <cstdint>
#include <new>

template <class T> class TIterator;

// The container interface of the array family. Every invalid position yields
// the address of the container's zero element.
template <class T>
class TContainer {
public:
    virtual ~TContainer() = default;

    // A new empty container of the same kind; the caller deletes it.
    virtual TContainer* makeEmpty() const = 0;
    virtual int32_t size() const = 0;
    virtual bool isEmpty() const = 0;
    virtual int32_t capacity() const = 0;
    virtual bool add(const T& item) = 0;
    virtual bool removeCurrent(TIterator<T>& iterator) = 0;
    virtual bool remove(const T& item) = 0;
    virtual bool removeAt(int32_t index) = 0;
    virtual void clear() = 0;
    virtual T* at(int32_t index) = 0;
    virtual T* find(const T& item) = 0;
    virtual bool contains(const T& item) const = 0;
    virtual int32_t countOf(const T& item) const = 0;
    // A new iterator over this container; the caller deletes it.
    virtual TIterator<T>* makeIterator() = 0;

protected:
    // Handed out for misses and copied into vacated slots, so it has to keep T's default value.
    T m_zero{};
};

template <class T>
class TIterator {
public:
    explicit TIterator(TContainer<T>& container) : m_container(container) {}
    virtual ~TIterator() = default;

    virtual bool atEnd() const = 0;
    virtual T* next() = 0;
    virtual T* previous() = 0;
    virtual T* current() = 0;
    virtual void toFirst() = 0;
    virtual void toLast() = 0;

    TContainer<T>& container() const { return m_container; }

private:
    TContainer<T>& m_container;
};

// A growable array. Growth step 0: never grows; -1: doubles (an empty array
// goes to 10); any other value: grows by that many elements.
template <class T>
class TArrayBase : public TContainer<T> {
public:
    static constexpr int32_t kDoubling = -1;

    TArrayBase(int32_t capacity, int32_t growthStep) : m_growthStep(growthStep) { setCapacity(capacity); }
    ~TArrayBase() override { delete[] m_elements; }

    TArrayBase(const TArrayBase&) = delete;
    TArrayBase& operator=(const TArrayBase&) = delete;

    int32_t size() const override { return m_count; }
    bool isEmpty() const override { return m_count == 0; }
    int32_t capacity() const override { return m_capacity; }
    int32_t growthStep() const { return m_growthStep; }

    bool add(const T& item) override { return insertAt(appendPosition(), item); }

    // A missing item gives index -1, which removeAt refuses.
    bool remove(const T& item) override { return removeAt(indexOf(item)); }

    bool removeAt(int32_t index) override
    {
        if (index < 0 || index >= m_count)
            return false;
        // Removing index 1 of {a, b, c} gives {a, c}; the vacated last slot is then reset so it no
        // longer holds a copy of c.
        for (int32_t i = index; i + 1 < m_count; ++i)
            m_elements[i] = m_elements[i + 1];
        --m_count;
        m_elements[m_count] = this->m_zero;
        return true;
    }

    void clear() override
    {
        // Resets the slots but keeps the storage, so capacity is unchanged.
        for (int32_t i = 0; i < m_capacity; ++i)
            m_elements[i] = this->m_zero;
        m_count = 0;
    }

    T* at(int32_t index) override
    {
        if (index < 0 || index >= m_count)
            return &this->m_zero;
        return &m_elements[index];
    }

    T* find(const T& item) override { return at(indexOf(item)); }
    bool contains(const T& item) const override { return indexOf(item) >= 0; }

    int32_t countOf(const T& item) const override
    {
        int32_t found = 0;
        for (int32_t i = 0; i < m_count; ++i)
            found += m_elements[i] == item ? 1 : 0;
        return found;
    }

    // Where add inserts. A derived class can override it together with indexOf to keep another
    // order; insertAt accepts 0 to size.
    virtual int32_t appendPosition() const { return m_count; }

    virtual int32_t indexOf(const T& item) const
    {
        for (int32_t i = 0; i < m_count; ++i) {
            if (m_elements[i] == item)
                return i;
        }
        return -1;
    }

    bool insertAt(int32_t index, const T& item)
    {
        if (index < 0 || index > m_count)
            return false;
        if (m_count == m_capacity && !grow())
            return false;
        // Runs from the back so no element is overwritten before it has moved: inserting x at 1 in
        // {a, b} gives {a, b, b}, then {a, x, b}.
        for (int32_t i = m_count; i > index; --i)
            m_elements[i] = m_elements[i - 1];
        m_elements[index] = item;
        ++m_count;
        return true;
    }

    // 0 empties and frees the array; otherwise the first elements that fit are kept.
    bool setCapacity(int32_t capacity)
    {
        if (capacity <= 0) {
            delete[] m_elements;
            m_elements = nullptr;
            m_capacity = 0;
            m_count = 0;
            return capacity == 0;
        }
        // Allocated before the old array goes, so a failed allocation changes nothing; the
        // trailing parentheses value-initialise the slots, zeroing plain types.
        T* elements = new (std::nothrow) T[static_cast<size_t>(capacity)]();
        if (!elements)
            return false;
        const int32_t kept = m_count < capacity ? m_count : capacity;
        for (int32_t i = 0; i < kept; ++i)
            elements[i] = m_elements[i];
        delete[] m_elements;
        m_elements = elements;
        m_capacity = capacity;
        m_count = kept;
        return true;
    }

private:
    bool grow()
    {
        if (m_growthStep == 0)
            return false;
        int32_t capacity;
        // Doubling needs a starting value, since twice 0 is still 0: capacities run 10, 20, 40.
        if (m_growthStep == kDoubling)
            capacity = m_capacity == 0 ? 10 : m_capacity * 2;
        else
            capacity = m_capacity + m_growthStep;
        // Stops negative steps other than -1, which would shrink the array: capacity 10 with step
        // -3 gives 7, and the insertion fails.
        if (capacity <= m_capacity)
            return false;
        return setCapacity(capacity);
    }

    int32_t m_growthStep;
    int32_t m_capacity = 0;
    int32_t m_count = 0;
    T* m_elements = nullptr;
};

template <class T>
class TArrayIterator : public TIterator<T> {
public:
    explicit TArrayIterator(TArrayBase<T>& array) : TIterator<T>(array), m_array(array) {}

    bool atEnd() const override { return m_index < 0 || m_index >= m_array.size(); }
    // Returns the element and then steps, so after the last one the index equals the size and
    // further calls yield the zero element.
    T* next() override { return atEnd() ? m_array.at(-1) : m_array.at(m_index++); }
    // Stepping back from index 0 leaves -1, which counts as the end; toFirst or toLast is needed
    // to go on.
    T* previous() override { return atEnd() ? m_array.at(-1) : m_array.at(m_index--); }
    T* current() override { return m_array.at(m_index); }
    void toFirst() override { m_index = 0; }
    void toLast() override { m_index = m_array.size() - 1; }

    int32_t index() const { return m_index; }

private:
    TArrayBase<T>& m_array;
    int32_t m_index = 0;
};

template <class T>
class TArray : public TArrayBase<T> {
public:
    explicit TArray(int32_t capacity = 0, int32_t growthStep = 10) : TArrayBase<T>(capacity, growthStep) {}

    TContainer<T>* makeEmpty() const override { return new (std::nothrow) TArray(0, 10); }
    TIterator<T>* makeIterator() override { return new (std::nothrow) TArrayIterator<T>(*this); }

    bool removeCurrent(TIterator<T>& iterator) override
    {
        // The cast below relies on this check, which refuses iterators of other containers.
        if (&iterator.container() != this)
            return false;
        auto& arrayIterator = static_cast<TArrayIterator<T>&>(iterator);
        // The index stays put, so the iterator then stands on the element that followed the
        // removed one.
        return this->removeAt(arrayIterator.index());
    }
};
