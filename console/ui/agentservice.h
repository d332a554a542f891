#pragma once
// What the agent's command lines carry from the window texts.

#include "console/settings/jobfiles.h"

// The service address (the test address in local mode) and the customisation
// number as they stand now.
AgentService CurrentAgentService();

// Writes "agent.bat" and "scriptdata" from the settings store.
int WriteConsoleJobFiles();
