#pragma once
// A fresh temporary program directory for the console's window tests, the
// console's globals as the program defines them, a private scheduler, and
// the five windows built in the entry function's order. Each test binary
// includes this header once.

#include "console/settings/consoleglobals.h"
#include "console/ui/consolewindows.h"
#include "console/ui/dlginfo.h"
#include "console/ui/downset.h"
#include "console/ui/mailset.h"
#include "console/ui/numbertext.h"
#include "console/ui/runningmsg.h"
#include "console/ui/uitexts.h"
#include "console/ui/velkglobals.h"
#include "console/ui/velkmain.h"
#include "platform/scheduler/schedconfig.h"
#include "platform/vcl/responder.h"
#include "platform/win/drives.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

// "velk.log" of the test binary: the log object is built before main runs.
inline const char* ConsoleLogPath() {
    static TempDir logDir("kv-velklog-");
    static std::string path = logDir.File("velk.log");
    return path.c_str();
}

kvdatahandler DataHandler;
kvloghandler ConsoleLog(ConsoleLogPath(), nullptr);

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Where a test leaves its pictures: the build's folder of window pictures.
inline std::string PicturePath(const std::string& name) {
    fs::path dir = fs::path(KV_BINARY_DIR) / "tests/console/ui/pictures";
    fs::create_directories(dir);
    return (dir / (name + ".png")).string();
}

class ConsoleTest : public ::testing::Test {
  protected:
    // The program directory holds the data files and the system's programs.
    void SetUp() override {
        UiTexts = DefaultUiTexts();
        progDir = std::make_unique<TempDir>("kv-velk prog-");
        dir = progDir->Path();
        for (const char* name : {"mailtest.txt", "patchlist.base", "Gears-03.avi", "banner.bmp"})
            if (fs::exists(fs::path(KV_SOURCE_DIR) / "data" / name))
                fs::copy_file(fs::path(KV_SOURCE_DIR) / "data" / name, fs::path(dir) / name);
        fs::copy(fs::path(KV_SOURCE_DIR) / "data" / "help",
                 fs::path(dir) / "help",
                 fs::copy_options::recursive);
        for (const char* program : {"cmd", "tiskel", "korvane", "corvix"})
            if (fs::exists(fs::path(KV_PROG_DIR) / program))
                fs::create_symlink(fs::path(KV_PROG_DIR) / program, fs::path(dir) / program);
        oldDir = fs::current_path().string();
        fs::current_path(dir);
        UseScheduler(true);
        SetComSpec((fs::path(dir) / "cmd").string());
        // Every test starts from a store as static construction leaves it.
        DataHandler.~kvdatahandler();
        new (&DataHandler) kvdatahandler();
    }

    void TearDown() override {
        DestroyWindows();
        fs::current_path(oldDir);
        progDir.reset();
        SetSchedulerConfig(DefaultSchedulerConfig());
        if (cronLock >= 0)
            close(cronLock);
        cronLock = -1;
        ConsoleArgc = 0;
        ConsoleArgv = nullptr;
    }

    // A private scheduler; reachable means cron counts as running.
    void UseScheduler(bool reachable) {
        SchedulerConfig config = DefaultSchedulerConfig();
        std::string root = dir + "/.sched";
        fs::create_directories(root + "/spool");
        config.folder = root + "/tasks";
        config.spoolDir = root + "/spool";
        config.runnerProgram = root + "/taskrun";
        config.cronPidFile = root + "/crond.pid";
        config.cronDaemon = root + "/no-cron";
        config.callerUid = reachable ? 0 : 1000;
        WriteFile(config.runnerProgram, "#!/bin/sh\n");
        fs::permissions(config.runnerProgram, fs::perms::owner_all);
        // cron counts as running while its pid file is locked.
        if (cronLock >= 0)
            close(cronLock);
        cronLock = -1;
        fs::remove(config.cronPidFile);
        if (reachable) {
            WriteFile(config.cronPidFile, std::to_string(getpid()) + "\n");
            cronLock = open(config.cronPidFile.c_str(), O_RDONLY | O_CLOEXEC);
            flock(cronLock, LOCK_EX);
        }
        SetSchedulerConfig(config);
        schedulerRoot = root;
    }

    static void SetComSpec(const std::string& path) {
        if (path.empty())
            unsetenv("COMSPEC");
        else
            setenv("COMSPEC", path.c_str(), 1);
    }

    // The five windows, in the order the entry function creates them.
    void CreateWindows(std::vector<const char*> args = {"velk"}) {
        arguments = std::move(args);
        ConsoleArgc = static_cast<int>(arguments.size());
        ConsoleArgv = arguments.data();
        CreateConsoleWindows(WindowOwner::Caller);
    }

    void DestroyWindows() { DestroyConsoleWindows(); }

    std::string file(const std::string& name) const { return dir + "/" + name; }

    std::unique_ptr<TempDir> progDir;
    std::string dir;
    std::string oldDir;
    std::string schedulerRoot;
    int cronLock = -1;
    std::vector<const char*> arguments;
};

// The lines of the message dialog as one text, lines joined by "\n".
inline std::string MessageOf(TForm& form) {
    auto* dialog = dynamic_cast<TDlgInfo*>(&form);
    if (!dialog)
        return "<" + form.Name() + ">";
    std::string text;
    for (int i = 0; i < dialog->MemoMsg->Lines()->Count(); ++i)
        text += (i ? "\n" : "") + dialog->MemoMsg->Lines()->Strings(i);
    return text;
}

// Answers every dialog with Ok (or its close box) and records its message.
struct MessageLog {
    ModalResponder responder;
    std::vector<std::string> messages;
    std::vector<int> types;
    MessageLog() {
        responder.Always([this](TForm& form) {
            messages.push_back(MessageOf(form));
            if (auto* dialog = dynamic_cast<TDlgInfo*>(&form))
                types.push_back(dialog->MsgType);
            form.SetModalResult(mrOk);
        });
    }
};
