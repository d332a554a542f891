/*
 * Keeps one failure text per thread: each note replaces the last, and clearing empties it.
 */
#include "platform/scheduler/failure.h"

namespace {

thread_local std::string lastFailure;

} // namespace

void NoteSchedulerFailure(const std::string& text) {
    lastFailure = text;
}

std::string LastSchedulerFailure() {
    return lastFailure;
}

void ClearSchedulerFailure() {
    lastFailure.clear();
}
