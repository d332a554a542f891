#include "console/ui/agentservice.h"

#include "console/settings/consoleglobals.h"
#include "console/ui/uitexts.h"
#include "console/ui/velkglobals.h"

AgentService CurrentAgentService() {
    return AgentService{UiTexts.ServiceQueryUrl.c_str(), UiTexts.CustomisationNumber};
}

int WriteConsoleJobFiles() {
    return WriteJobFiles(
        "agent.bat", "scriptdata", "tiskel", DataHandler, InstallationKey, CurrentAgentService());
}
