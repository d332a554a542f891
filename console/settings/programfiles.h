#pragma once
// The files that the console, the job file's runner and the agent exchange,
// by their names in the program directory: every program of the system runs
// there, so the bare name is the file.

// The console's settings, scrambled with the installation key.
inline constexpr char SettingsFileName[] = "kv.txt";
// The job file that a run and the scheduled work item start, and the
// scrambled agent command line that its runner reads.
inline constexpr char JobBatchName[] = "agent.bat";
inline constexpr char ScriptDataName[] = "scriptdata";
// The product list the agent is given, and the one it writes back.
inline constexpr char HandledProductsFileName[] = "handledprods.txt";
inline constexpr char AgentProductsFileName[] = "prods.txt";
// The console's own copy of the agent's product list.
inline constexpr char KnownProductsFileName[] = "knowprods.txt";
// The runner's plain command line, for the time of one run.
inline constexpr char TemporaryBatchName[] = "tmp.bat";
// What the agent writes: its log with the exit code, its progress lines,
// the report and the local patch list.
inline constexpr char AgentLogName[] = "kv.log";
inline constexpr char ProgressLogName[] = "lastop.log";
inline constexpr char ReportFileName[] = "report.html";
inline constexpr char PatchListFileName[] = "patchlist.xml";
// The programs a job runs: the runner that the job file starts, and the agent.
inline constexpr char RunnerProgramName[] = "tiskel";
inline constexpr char AgentProgramName[] = "korvane";
