#pragma once

#include <QtGlobal>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace forms {

#if defined(__linux__)
// The bytes that every TrivialArray holds in pages of its own, which malloc's own figures do not
// count: what a measure of the heap adds to see the whole of a data set.
inline std::atomic<qint64> trivialArrayMappedBytes{0};
#endif

// A growing array of trivially copyable values in one block. A small block comes from malloc and
// grows through realloc; on Linux a large one is mapped pages of its own that grow and shrink by
// moving the pages (mremap) instead of copying the bytes, which realloc does not promise for a
// block that malloc has taken from its heap. So a column of a large result is neither copied on
// its way up nor trimmed by a copy at the end, as a std::vector's shrink_to_fit does.
template <typename T> class TrivialArray
{
    static_assert(std::is_trivially_copyable_v<T>);

public:
    TrivialArray() = default;
    TrivialArray(const TrivialArray &other) { append(other.data(), other.size()); }
    TrivialArray(TrivialArray &&other) noexcept
        : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
          m_capacity(std::exchange(other.m_capacity, 0)),
          m_mapped(std::exchange(other.m_mapped, false))
    {}
    TrivialArray &operator=(TrivialArray other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
        std::swap(m_mapped, other.m_mapped);
        return *this;
    }
    ~TrivialArray() { release(); }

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
    // Drops the values from size on, keeping the room.
    void truncate(size_t size) { m_size = std::min(size, m_size); }
    void shrink_to_fit()
    {
        if (m_size == 0) {
            release();
            m_data = nullptr;
            m_capacity = 0;
            m_mapped = false;
        } else if (m_size < m_capacity) {
            reallocate(m_size);
        }
    }

private:
    void grow(size_t needed) { reallocate(std::max(needed, m_capacity < 8 ? 8 : m_capacity * 2)); }
    void reallocate(size_t capacity)
    {
#if defined(__linux__)
        const size_t bytes = capacity * sizeof(T);
        if (bytes >= MappedBytes || m_mapped) {
            remap(bytes);
            return;
        }
#endif
        void *moved = std::realloc(m_data, capacity * sizeof(T));
        if (!moved)
            throw std::bad_alloc();
        m_data = static_cast<T *>(moved);
        m_capacity = capacity;
    }

    void release()
    {
#if defined(__linux__)
        if (m_mapped) {
            unmap();
            return;
        }
#endif
        std::free(m_data);
    }

#if defined(__linux__)
    static constexpr size_t MappedBytes = 256 * 1024;

    static size_t pageRounded(size_t bytes)
    {
        const size_t page = size_t(sysconf(_SC_PAGESIZE));
        return (bytes + page - 1) / page * page;
    }

    void unmap()
    {
        const size_t bytes = pageRounded(m_capacity * sizeof(T));
        munmap(m_data, bytes);
        trivialArrayMappedBytes -= qint64(bytes);
    }

    // Into mapped pages, or from them back into malloc's block when the array has become small.
    void remap(size_t bytes)
    {
        const size_t mappedBytes = pageRounded(bytes);
        void *moved = nullptr;
        if (bytes < MappedBytes) {
            moved = std::malloc(bytes);
            if (!moved)
                throw std::bad_alloc();
            std::memcpy(moved, m_data, m_size * sizeof(T));
            unmap();
            m_mapped = false;
            m_data = static_cast<T *>(moved);
            m_capacity = bytes / sizeof(T);
            return;
        }
        if (m_mapped) {
            moved = mremap(m_data, m_capacity * sizeof(T), mappedBytes, MREMAP_MAYMOVE);
        } else {
            moved = mmap(nullptr, mappedBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                         -1, 0);
            if (moved != MAP_FAILED && m_size > 0)
                std::memcpy(moved, m_data, m_size * sizeof(T));
            if (moved != MAP_FAILED)
                std::free(m_data);
        }
        if (moved == MAP_FAILED)
            throw std::bad_alloc();
        trivialArrayMappedBytes +=
            qint64(mappedBytes) - qint64(m_mapped ? pageRounded(m_capacity * sizeof(T)) : 0);
        m_data = static_cast<T *>(moved);
        m_capacity = mappedBytes / sizeof(T);
        m_mapped = true;
    }
#endif

    T *m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
    bool m_mapped = false; // pages of its own rather than malloc's block
};

} // namespace forms
