#pragma once

#include <QtGlobal>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace forms {

// A growing array of trivially copyable values in one block from malloc. Growing and giving back
// room go through realloc, which moves a large block's pages instead of copying its bytes (glibc
// remaps them), so a column of a large result is neither copied on its way up nor trimmed by a
// copy at the end, as a std::vector's shrink_to_fit does.
template <typename T> class TrivialArray
{
    static_assert(std::is_trivially_copyable_v<T>);

public:
    TrivialArray() = default;
    TrivialArray(const TrivialArray &other) { append(other.data(), other.size()); }
    TrivialArray(TrivialArray &&other) noexcept
        : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
          m_capacity(std::exchange(other.m_capacity, 0))
    {}
    TrivialArray &operator=(TrivialArray other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
        return *this;
    }
    ~TrivialArray() { std::free(m_data); }

    size_t size() const { return m_size; }
    size_t capacity() const { return m_capacity; }
    T *data() { return m_data; }
    const T *data() const { return m_data; }
    T &operator[](size_t index) { return m_data[index]; }
    const T &operator[](size_t index) const { return m_data[index]; }

    void reserve(size_t capacity)
    {
        if (capacity > m_capacity)
            reallocate(capacity);
    }
    void push_back(const T &value)
    {
        if (m_size == m_capacity)
            grow(m_size + 1);
        m_data[m_size++] = value;
    }
    void append(const T *values, size_t count)
    {
        if (count == 0)
            return;
        std::memcpy(extend(count), values, count * sizeof(T));
    }
    // Room for count more values at the end, left for the caller to write; returns where.
    T *extend(size_t count)
    {
        if (m_size + count > m_capacity)
            grow(m_size + count);
        T *start = m_data + m_size;
        m_size += count;
        return start;
    }
    void shrink_to_fit()
    {
        if (m_size == 0) {
            std::free(std::exchange(m_data, nullptr));
            m_capacity = 0;
        } else if (m_size < m_capacity) {
            reallocate(m_size);
        }
    }

private:
    void grow(size_t needed) { reallocate(std::max(needed, m_capacity < 8 ? 8 : m_capacity * 2)); }
    void reallocate(size_t capacity)
    {
        void *moved = std::realloc(m_data, capacity * sizeof(T));
        if (!moved)
            throw std::bad_alloc();
        m_data = static_cast<T *>(moved);
        m_capacity = capacity;
    }

    T *m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

} // namespace forms
