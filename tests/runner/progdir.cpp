/*
 * Builds ProgramDir: a TempDir with cmd, tiskel and korvane linked in from the build's program
 * directory, plus helpers for the files in it. key derives the scrambler key from /etc/machine-id
 * and this directory's path. writeScript scrambles a command line under that key. run starts a
 * command line with this directory as its working directory and returns its exit status.
 */
#include "progdir.h"

#include "console/settings/installationkey.h"
#include "console/settings/scrambler.h"
#include "platform/win/childrun.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

const std::string kHelper = KV_CHILD_HELPER;

// dir_ is declared before path_, so the directory exists by the time its path is copied.
ProgramDir::ProgramDir() : path_(dir_.Path()) {
    for (const char* program : {"cmd", "tiskel", "korvane"}) {
        std::string target = std::string(KV_PROG_DIR) + "/" + program;
        // A failed link is reported through EXPECT rather than thrown, so construction always
        // completes.
        EXPECT_EQ(symlink(target.c_str(), file(program).c_str()), 0);
    }
}

bool ProgramDir::exists(const std::string& name) const {
    return access(file(name).c_str(), F_OK) == 0;
}

void ProgramDir::write(const std::string& name, const std::string& bytes) const {
    std::ofstream(file(name), std::ios::binary | std::ios::trunc) << bytes;
}

std::string ProgramDir::key() const {
    // The buffer is zeroed with one spare byte, so the computed key is always terminated.
    char key[kInstallationKeyLength + 1] = {};
    ComputeInstallationKey("/etc/machine-id", path_.c_str(), key);
    return key;
}

void ProgramDir::writeScript(const std::string& commandLine, const std::string& name) const {
    std::vector<char> out(commandLine.size() + 1);
    // out holds one byte more than the line, but only the line's length is written, so the file
    // has no terminator.
    Scramble(key().c_str(), commandLine.c_str(), out.data(), static_cast<int>(commandLine.size()));
    write(name, std::string(out.data(), commandLine.size()));
}

DWORD ProgramDir::run(const std::string& commandLine) const {
    ChildStart start;
    start.commandLine = commandLine;
    start.currentDirectory = path_.c_str();
    start.showMode = SW_MINIMIZE;
    DWORD status = 0;
    if (!RunChild(start, status)) {
        ADD_FAILURE() << "cannot start " << commandLine;
        // On a start failure the test is marked failed and 0xDEADBEEF is returned as the status.
        return 0xDEADBEEF;
    }
    return status;
}
