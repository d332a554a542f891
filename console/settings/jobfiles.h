#pragma once
// The agent's two command lines and the job files of a run: "scriptdata", the
// scrambled AgentCommandLine, and "agent.bat", whose first line starts the
// script runner on it.
//
// Every value reaches the agent as exactly one argument, unchanged, under the
// C runtime's splitting, an empty one included: the pieces that are always
// quoted stay quoted (with quotes and backslashes escaped inside), a bare
// value is quoted only when it is empty or holds a blank, a tab or a quote. A
// value that is not empty and has none of these nor a backslash gives the
// bytes of the plain format. There is no length limit.

#include "console/settings/kvdatahandler.h"

#include <string>

// What the command lines carry besides the settings: the address of the
// service's query page and the customisation number, both window texts of
// the console.
struct AgentService {
    const char* queryUrl;
    int customisationNumber;
};

// "korvane" and every piece of the complete job, in order.
std::string BuildAgentCommandLine(const kvdatahandler& store, const AgentService& service);

// The arguments of the product-list command line, without the program name:
// login, address, customisation number, proxy.
std::string BuildQueryArguments(const kvdatahandler& store, const AgentService& service);

// Writes the scrambled command line into scriptFile (no line end, readable and
// writable by its owner only) and the three lines "runner scriptFile",
// "echo off" and "cls" into batFile. 0, or 1 when a file cannot be written.
int WriteJobFiles(const char* batFile,
                  const char* scriptFile,
                  const char* runner,
                  const kvdatahandler& store,
                  const char* key,
                  const AgentService& service);
