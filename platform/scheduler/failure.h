#pragma once
// The calling thread's last scheduler failure in words: what failed and why,
// for a message that names the real cause where a code alone cannot.

#include <string>

void NoteSchedulerFailure(const std::string& text);
// Empty when nothing was noted since the last clear.
std::string LastSchedulerFailure();
void ClearSchedulerFailure();
