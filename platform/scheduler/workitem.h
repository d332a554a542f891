#pragma once
// A work item being built: set through ITask, stored and handed to cron by
// IPersistFile::Save. Nothing reaches the folder or cron before Save.

#include "platform/scheduler/schedconfig.h"
#include "platform/scheduler/taskinterfaces.h"

#include <string>

// A new, unsaved work item stored as file when saved; returns it as iid.
HRESULT NewCronWorkItem(const SchedulerConfig& config,
                        const std::string& file,
                        REFIID iid,
                        IUnknown** item);

// True for a text that may stand on one line of a work item or crontab.
bool IsOneLineText(const std::string& text);
