// Standard base64 (RFC 4648 alphabet, "=" padding, no line breaks) for short texts.
#pragma once

// Encodes length bytes into a newly allocated zero-terminated text (free it with std::free)
// stored at *out; returns the text length, or -1 when it cannot allocate (nothing stored).
int base64Encode(const unsigned char* bytes, int length, char** out);

// Decodes a zero-terminated text into buffer (3 bytes for every 4 characters of text) and returns
// the number of bytes written. Decoding stops at the first group that does not begin with a base64
// character (a line break, say) and after a padded group; a bad character inside a group gives -1.
int base64Decode(const char* text, unsigned char* buffer);
