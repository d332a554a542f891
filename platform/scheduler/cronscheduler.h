#pragma once
// The scheduler object: its work items are the "<name>.job" files of the
// configured folder, carried out by cron.

#include "platform/scheduler/taskinterfaces.h"

// Creates the scheduler with the current configuration, creating its folder
// when needed; fails when the folder cannot be made or used.
HRESULT CreateCronScheduler(REFIID iid, void** object);
