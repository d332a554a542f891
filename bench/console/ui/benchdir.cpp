/*
 * Prepares a scratch program directory for the console benchmarks. WriteBenchProductLists writes
 * the known and handled product lists in one pass over the products. UseBenchScheduler points the
 * scheduler configuration at paths under the directory, and when reachable it writes this
 * process's pid into the cron pid file and holds an exclusive lock on it until the process ends.
 */
#include "benchdir.h"

#include "platform/scheduler/schedconfig.h"

#include <fcntl.h>
#include <fstream>
#include <sys/file.h>
#include <unistd.h>

void WriteBenchProductLists(const std::string& dir) {
    const char* types[] = {"Web Servers", "Mail Servers", "Database Servers", "Operating Systems"};
    const char* oses[] = {"Linux", "Solaris", "FreeBSD", "Windows 2000"};
    const char* languages[] = {"it", "en", "enus"};
    std::ofstream known(dir + "/knowprods.txt", std::ios::binary);
    known << "Know product list\r\n";
    std::ofstream handled(dir + "/handledprods.txt", std::ios::binary);
    handled << "Handled product list\r\n";
    for (int i = 1; i <= kBenchProducts; ++i) {
        // Each field cycles with i; for i = 100 the line is "100|Company3|Product100|2.0|Web
        // Servers|en|Solaris|0|extra".
        std::string line = std::to_string(i) + "|Company" + std::to_string(i % 97) + "|Product" +
                           std::to_string(i) + "|" + std::to_string(i % 7) + ".0|" + types[i % 4] +
                           "|" + languages[i % 3] + "|" + oses[(i / 4) % 4] + "|" +
                           std::to_string(i % 5) + "|extra\r\n";
        known << line;
        // The handled list gets the same line for every hundredth product, so 100 of the 10,000.
        if (i % 100 == 0)
            handled << line;
    }
}

void UseBenchScheduler(const std::string& dir, bool reachable) {
    SchedulerConfig config = DefaultSchedulerConfig();
    config.folder = dir + "/tasks";
    config.spoolDir = dir + "/spool";
    config.cronPidFile = dir + "/crond.pid";
    config.cronDaemon = dir + "/no-cron";
    config.callerUid = reachable ? 0 : 1000;
    if (reachable) {
        // The temporary stream closes at the end of this statement, so the pid is on disk before
        // the file is reopened and locked.
        std::ofstream(config.cronPidFile) << getpid() << "\n";
        // Held until the process ends.
        int lock = open(config.cronPidFile.c_str(), O_RDONLY | O_CLOEXEC);
        flock(lock, LOCK_EX);
    }
    SetSchedulerConfig(config);
}
