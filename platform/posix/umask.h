#pragma once
// The process's umask, read without changing it.

#include <sys/types.h>

// Read from the process's status where the kernel gives it there: setting
// the mask to read it back would leave the files other threads make
// meanwhile without it. Elsewhere it falls back to exactly that.
mode_t CurrentUmask();
