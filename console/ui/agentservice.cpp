/*
 * Builds the agent's service details from the current UiTexts and passes them, with the console's
 * settings globals, to WriteJobFiles, returning its result unchanged.
 */
#include "console/ui/agentservice.h"

#include "console/settings/consoleglobals.h"
#include "console/settings/programfiles.h"
#include "console/ui/uitexts.h"
#include "console/ui/velkglobals.h"

AgentService CurrentAgentService() {
    return AgentService{UiTexts.ServiceQueryUrl.c_str(), UiTexts.CustomisationNumber};
}

int WriteConsoleJobFiles() {
    return WriteJobFiles(JobBatchName,
                         ScriptDataName,
                         RunnerProgramName,
                         DataHandler,
                         InstallationKey,
                         CurrentAgentService());
}
