// A growable byte buffer holding a whole text file. Every operation is bounded by the length;
// nothing relies on a terminator after the content.
#pragma once

#include <cstddef>

class CProfileBuffer {
public:
    explicit CProfileBuffer(int capacity);
    ~CProfileBuffer();
    CProfileBuffer(const CProfileBuffer&) = delete;
    CProfileBuffer& operator=(const CProfileBuffer&) = delete;

    const char* Data() const { return m_data; }
    char* Data() { return m_data; }
    int Length() const { return m_length; }
    int Capacity() const { return m_capacity; }
    int Mark() const { return m_mark; }
    void SetMark(int mark) { m_mark = mark; }

    // Grows to at least n bytes; 0, or -1 when the allocation fails.
    int Reserve(int n);
    void SetLength(int n);
    bool IsEmpty() const;
    // Empties the buffer (keeping the array) and appends the text with its terminating NUL.
    int AssignText(const char* text);
    int AssignBytes(const char* bytes, int n);
    // Copies min(size, length) bytes and stores the count in size.
    void CopyOut(char* output, int& size) const;
    // 0, or 1 when the bytes, n or the array are missing or growing fails.
    int Append(const char* bytes, int n);
    int Insert(int position, const char* text);
    // Replaces [start, end) by the text.
    int Replace(int start, int end, const char* text);
    char ByteAt(int position) const;
    // 0 with position at the match start and end after it; 1 when not found (end = length).
    int FindFrom(int& position, const char* pattern, int& end) const;
    int FindFromStart(const char* pattern, int& end) const;
    int FindBlankLine(int& end) const { return FindFromStart("\r\n\r\n", end); }
    int FindLineEnd(int& end) const { return FindFromStart("\r\n", end); }
    int FindSpace(int& end) const { return FindFromStart(" ", end); }
    int FindDotLine(int& end) const { return FindFromStart(".\r\n", end); }
    // Copies the line at position (with its line end) into output as a NUL-terminated text of
    // at most size - 1 bytes and moves position past it; 1 when no line is left.
    int ReadLine(int& position, char* output, int size) const;
    void DropFront(int count);
    void Clear(bool freeArray);

private:
    int Grow(int request);
    int InsertBytes(int position, const char* bytes, int n);

    char* m_data = nullptr;
    int m_length = 0;
    int m_capacity = 0;
    int m_mark = -1;
};
