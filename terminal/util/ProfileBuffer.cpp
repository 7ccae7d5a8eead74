/*
 * Keeps a whole text file as a counted byte array, and its length, not a terminator, bounds every
 * read, search and edit. Append, InsertBytes and Replace compare the free room with the request
 * and call Grow when it is short. Grow reallocates to the request plus the current length plus 512
 * spare bytes, then copies the old content over. FindFrom is the search that FindFromStart and the
 * header's Find* shortcuts build on. ReadLine walks lines from a position the caller holds. m_mark
 * is only a stored position, and DropFront shifts it along with the removed bytes.
 */
#include "terminal/util/ProfileBuffer.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

CProfileBuffer::CProfileBuffer(int capacity)
{
    // A zero or negative capacity, or a failed allocation, leaves no array and capacity 0.
    if (capacity > 0) {
        m_data = new (std::nothrow) char[size_t(capacity)];
        if (m_data)
            m_capacity = capacity;
    }
}

CProfileBuffer::~CProfileBuffer() { delete[] m_data; }

int CProfileBuffer::Grow(int request)
{
    if (request < 0)
        return -1;
    // Summed in 64 bits so the check happens before any int overflow; e.g. request 100 with length
    // 1000 asks for 1612 bytes.
    const long long wanted = (long long)request + m_length + 512;
    if (wanted > INT_MAX)
        return -1;
    // The trailing () zero-fills the new array, and only the first m_length old bytes are carried
    // over.
    char* grown = new (std::nothrow) char[size_t(wanted)]();
    if (!grown)
        return -1;
    if (m_data && m_length > 0)
        std::memcpy(grown, m_data, size_t(m_length));
    delete[] m_data;
    m_data = grown;
    m_capacity = int(wanted);
    return 0;
}

int CProfileBuffer::Reserve(int n)
{
    // Grow adds the current length and 512 to the request, so the new capacity is always at least
    // n.
    if (m_capacity < n)
        return Grow(n);
    return 0;
}

void CProfileBuffer::SetLength(int n)
{
    // Negative lengths are ignored and larger ones are capped at the capacity, so the length never
    // points past the array.
    if (n >= 0)
        m_length = std::min(n, m_capacity);
}

bool CProfileBuffer::IsEmpty() const { return !m_data || m_length == 0; }

int CProfileBuffer::AssignText(const char* text)
{
    m_length = 0;
    if (!text)
        return 1;
    // The +1 stores the terminator as content, so the length counts it; a null text leaves the
    // buffer empty and returns 1.
    return Append(text, int(std::strlen(text)) + 1);
}

int CProfileBuffer::AssignBytes(const char* bytes, int n)
{
    m_length = 0;
    return Append(bytes, n);
}

void CProfileBuffer::CopyOut(char* output, int& size) const
{
    if (!output)
        return;
    // With nothing to copy, a writable output gets a leading 0 and size becomes 0; a nonpositive
    // size is also set to 0.
    if (IsEmpty() || size <= 0) {
        if (size > 0)
            output[0] = 0;
        size = 0;
        return;
    }
    // No terminator is added; e.g. size 10 with 25 stored bytes copies 10 bytes and leaves size at
    // 10.
    const int n = std::min(size, m_length);
    std::memcpy(output, m_data, size_t(n));
    size = n;
}

int CProfileBuffer::Append(const char* bytes, int n)
{
    if (!bytes || n <= 0)
        return 1;
    if (m_capacity - m_length < n && Grow(n) != 0)
        return 1;
    if (!m_data)
        return 1;
    std::memcpy(m_data + m_length, bytes, size_t(n));
    m_length += n;
    return 0;
}

int CProfileBuffer::InsertBytes(int position, const char* bytes, int n)
{
    if (n <= 0)
        return 0;
    // Out-of-range positions are clamped, so -5 inserts at the start and anything past the length
    // appends.
    position = std::clamp(position, 0, m_length);
    if (m_capacity - m_length < n && Grow(m_length + n) != 0)
        return 1;
    if (!m_data)
        return 1;
    // The source and target overlap within one array, hence memmove; the bytes from position on
    // shift n places right, e.g. 3 bytes at 2 into "abcd" give "ab", the 3 bytes, then "cd".
    std::memmove(m_data + position + n, m_data + position, size_t(m_length - position));
    std::memcpy(m_data + position, bytes, size_t(n));
    m_length += n;
    return 0;
}

int CProfileBuffer::Insert(int position, const char* text)
{
    if (!text)
        return 1;
    // Unlike AssignText, the terminator is not inserted.
    return InsertBytes(position, text, int(std::strlen(text)));
}

int CProfileBuffer::Replace(int start, int end, const char* text)
{
    if (!text)
        return 1;
    // end is kept at or after start, so a reversed range becomes an empty one at start and the
    // call is a plain insert.
    start = std::clamp(start, 0, m_length);
    end = std::clamp(end, start, m_length);
    const int n = int(std::strlen(text));
    // delta may be negative: replacing [2,5) by "xy" gives -1, and the tail from 5 moves to 4.
    const int delta = n - (end - start);
    if ((long long)m_length + delta > m_capacity && Grow(m_length + delta) != 0)
        return 1;
    if (!m_data)
        return n == 0 && start == end ? 0 : 1;
    // The tail moves before the text is copied, so the text never overwrites bytes still to be
    // moved.
    std::memmove(m_data + end + delta, m_data + end, size_t(m_length - end));
    std::memcpy(m_data + start, text, size_t(n));
    m_length += delta;
    return 0;
}

char CProfileBuffer::ByteAt(int position) const
{
    if (!m_data || position < 0 || position >= m_length)
        return 0;
    return m_data[position];
}

int CProfileBuffer::FindFrom(int& position, const char* pattern, int& end) const
{
    // An early failure reports end 0, while a search that runs out reports the length.
    end = 0;
    // -1 stands for the start; any other negative or out-of-range position fails at once.
    if (position == -1)
        position = 0;
    if (!m_data || m_length == 0 || position < 0 || position >= m_length || !pattern)
        return 1;
    const int k = int(std::strlen(pattern));
    // A plain scan that stops once the pattern no longer fits; an empty pattern matches at the
    // starting position.
    for (int p = position; p + k <= m_length; ++p) {
        if (std::memcmp(m_data + p, pattern, size_t(k)) == 0) {
            position = p;
            end = p + k;
            return 0;
        }
    }
    end = m_length;
    return 1;
}

int CProfileBuffer::FindFromStart(const char* pattern, int& end) const
{
    // The status is dropped, so the result is the match end, the length when nothing matched, or 0
    // for an empty buffer or null pattern.
    int position = 0;
    FindFrom(position, pattern, end);
    return end;
}

int CProfileBuffer::ReadLine(int& position, char* output, int size) const
{
    if (position < 0)
        position = 0;
    if (!m_data || position >= m_length)
        return 1;
    const void* nl = std::memchr(m_data + position, '\n', size_t(m_length - position));
    // The line end includes the newline; a last line without one ends at the length.
    const int lineEnd = nl ? int(static_cast<const char*>(nl) - m_data) + 1 : m_length;
    if (output && size > 0) {
        // A long line is cut to size - 1 bytes in output, but position still moves past the whole
        // line.
        const int n = std::min(lineEnd - position, size - 1);
        std::memcpy(output, m_data + position, size_t(n));
        output[n] = 0;
    }
    position = lineEnd;
    return 0;
}

void CProfileBuffer::DropFront(int count)
{
    if (count <= 0)
        return;
    if (count >= m_length) {
        m_length = 0;
    } else {
        std::memmove(m_data, m_data + count, size_t(m_length - count));
        m_length -= count;
    }
    // A set mark follows its byte toward the front; one at or before the removed range becomes -1.
    if (m_mark >= 0) {
        m_mark -= count;
        if (m_mark <= 0)
            m_mark = -1;
    }
}

void CProfileBuffer::Clear(bool freeArray)
{
    if (freeArray) {
        delete[] m_data;
        m_data = nullptr;
        m_capacity = 0;
    } else if (m_data && m_capacity > 0) {
        // Keeping the array only zeroes its first byte; the length reset is what empties it.
        m_data[0] = 0;
    }
    m_length = 0;
}
