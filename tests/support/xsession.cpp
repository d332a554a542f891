/*
 * Starts Xvfb and waits for the display number it writes into a file. It then points DISPLAY and
 * QT_QPA_PLATFORM at that display for the whole process, starts openbox, and polls xprop until the
 * root window names a window manager. RunTool runs a program with its stdout on a pipe and its
 * stderr discarded, and returns everything the program wrote.
 */
#include "xsession.h"

#include "files.h"
#include "waituntil.h"

#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

XSession::XSession() {
    // The server writes its display number on a descriptor of its own, so
    // that nothing else it prints is taken for it.
    std::string number = dir_.File("display");
    // "$0" is the file name passed after the script. exec turns the shell into Xvfb, so the
    // process that gets stopped is the server itself.
    server_ = std::make_unique<PeerProcess>(
        std::vector<std::string>{"/bin/sh",
                                 "-c",
                                 "exec Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 "
                                 "3>\"$0\"",
                                 number},
        dir_.File("server.log"));
    // Waiting for the newline keeps a half-written number from being read.
    if (!WaitUntil([&] { return ReadWholeFile(number).find('\n') != std::string::npos; },
                   std::chrono::seconds(20)))
        throw std::runtime_error("the X server did not start: " +
                                 ReadWholeFile(dir_.File("server.log")));
    // File contents "99\n" give the display ":99".
    display_ = ":" + std::to_string(std::atoi(ReadWholeFile(number).c_str()));
    setenv("DISPLAY", display_.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    windowManager_ = std::make_unique<PeerProcess>(
        std::vector<std::string>{"/usr/bin/openbox", "--sm-disable"}, dir_.File("wm.log"));
    if (!WaitUntil(
            [] {
                return RunTool({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") !=
                       std::string::npos;
            },
            std::chrono::seconds(20)))
        throw std::runtime_error("the window manager did not start: " +
                                 ReadWholeFile(dir_.File("wm.log")));
}

XSession::~XSession() {
    // The window manager is stopped while its display still exists.
    windowManager_.reset();
    server_.reset();
}

std::string RunTool(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    int out[2];
    // O_CLOEXEC keeps both pipe ends out of the program that is run; dup2 gives the child a stdout
    // without that flag.
    if (pipe2(out, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe for " + argv.at(0));
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        execvp(args[0], args.data());
        _exit(127);
    }
    // If the parent kept its own write end open, it would never see end of file.
    close(out[1]);
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    // The exit status is ignored; a program that fails, or cannot start (exit 127), gives whatever
    // it wrote.
    waitpid(pid, nullptr, 0);
    return text;
}
