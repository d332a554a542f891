#pragma once
// Writing a whole buffer to a descriptor, whatever the kernel takes per call.

#include <cstddef>
#include <string>

// Writes all size bytes, going on after a short write and after a signal
// that interrupted the call. 0 once everything is written; else the error
// number, which errno holds as well (EIO for a write that took nothing).
int WriteAll(int fd, const void* data, std::size_t size);
int WriteAll(int fd, const std::string& bytes);
