#pragma once
// Waiting for a condition with a deadline, never for a fixed time.

#include <chrono>
#include <functional>

// Asks condition() every step until it holds (true) or limit has passed
// (false). It is asked once more at the deadline, so a condition that comes
// true during the last step is not missed.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds limit,
               std::chrono::milliseconds step = std::chrono::milliseconds(10));
