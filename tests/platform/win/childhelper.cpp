// Child for the process tests: "MODE FILE ARGS..." does one thing and exits.
//   args FILE A...   writes each argument on a line of FILE
//   cwd FILE         writes the current directory
//   env FILE NAME    writes the variable's value, or "(unset)"
//   fds FILE         writes each open descriptor above 2
//   sleep MS         sleeps, then exits 0
//   report N         exits with N handed to the parent in full
//   exit N           exits with N as Linux keeps it
//   grandchild N M   starts itself to report M in full, waits, exits with N
//   copy FILE SRC    writes SRC's permission bits (octal), a line end, then SRC
#include "platform/win/exitstatus.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

int WriteLines(const char* file, int count, char** lines) {
    FILE* f = std::fopen(file, "w");
    if (!f)
        return 90;
    for (int i = 0; i < count; ++i)
        std::fprintf(f, "%s\n", lines[i]);
    std::fclose(f);
    return 0;
}

int WriteText(const char* file, const std::string& text) {
    char* line = const_cast<char*>(text.c_str());
    return WriteLines(file, 1, &line);
}

int ListDescriptors(const char* file) {
    std::string list;
    DIR* d = opendir("/proc/self/fd");
    while (struct dirent* e = d ? readdir(d) : nullptr) {
        int fd = std::atoi(e->d_name);
        if (e->d_name[0] != '.' && fd > 2 && fd != dirfd(d))
            list += std::string(e->d_name) + " ";
    }
    if (d)
        closedir(d);
    return WriteText(file, list);
}

int CopyWithMode(const char* file, const char* source) {
    struct stat st {};
    if (stat(source, &st) != 0)
        return 91;
    char mode[16];
    std::snprintf(mode, sizeof mode, "%o\n", st.st_mode & 0777);
    std::string text = mode;
    if (FILE* in = std::fopen(source, "rb")) {
        int c;
        while ((c = std::fgetc(in)) != EOF)
            text += static_cast<char>(c);
        std::fclose(in);
    }
    FILE* out = std::fopen(file, "wb");
    if (!out)
        return 90;
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
    return 0;
}

int Grandchild(const char* self, int own, const char* reported) {
    char mode[] = "report";
    char* argv[] = {const_cast<char*>(self), mode, const_cast<char*>(reported), nullptr};
    pid_t pid;
    if (posix_spawn(&pid, self, nullptr, nullptr, argv, environ) == 0)
        waitpid(pid, nullptr, 0);
    return own;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return 99;
    std::string mode = argv[1];
    if (mode == "args")
        return WriteLines(argv[2], argc - 3, argv + 3);
    if (mode == "cwd") {
        char buf[4096];
        return WriteText(argv[2], getcwd(buf, sizeof buf) ? buf : "?");
    }
    if (mode == "env" && argc > 3) {
        const char* v = std::getenv(argv[3]);
        return WriteText(argv[2], v ? v : "(unset)");
    }
    if (mode == "fds")
        return ListDescriptors(argv[2]);
    if (mode == "sleep") {
        usleep(static_cast<useconds_t>(std::atoi(argv[2])) * 1000);
        return 0;
    }
    if (mode == "report")
        return ReportExitStatus(std::atoi(argv[2]));
    if (mode == "exit")
        return std::atoi(argv[2]);
    if (mode == "copy" && argc > 3)
        return CopyWithMode(argv[2], argv[3]);
    if (mode == "grandchild" && argc > 3)
        return Grandchild(argv[0], std::atoi(argv[2]), argv[3]);
    return 98;
}
