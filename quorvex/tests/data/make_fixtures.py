#!/usr/bin/env python3
# Writes the message file fixtures byte by byte, independently of the C++ record.
import struct

def fixed(text, size):
    data = text.encode('utf-8')
    return data + b'\0' * (size - len(data))

# Version 2: the message the store tests write as "ACC/Messages/new/1".
body = b'Body!\0'
fields = struct.pack('<iiiiii', 1, 3, 0, 1, 1, 0) + fixed('ACC', 20) + struct.pack('<q', 1700000000)
fields += fixed('Hello', 512) + fixed('Preview text', 4096) + struct.pack('<i', len(body))
assert len(fields) == 4664
with open('message_v2_golden', 'wb') as f:
    f.write(struct.pack('<i', 2) + b'\0' * 256 + fields + body)

# Version 1: the earlier record with its 1,024-byte preview, the body from offset 1,852.
body1 = b'old body\0'
preview1 = (b'p' * 1023) + b'!'  # fills the old field to its end, no terminator
fields1 = struct.pack('<iiiiii', 7, 2, 0, 0, 1, 0) + fixed('ACC', 20) + struct.pack('<q', 1600000000)
fields1 += fixed('Old title', 512) + preview1 + struct.pack('<i', len(body1))
assert len(fields1) == 1592
data1 = struct.pack('<i', 1) + b'\0' * 256 + fields1
assert len(data1) == 1852
with open('message_v1', 'wb') as f:
    f.write(data1 + body1)
