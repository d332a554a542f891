#include "platform/posix/writeall.h"

#include "filesizelimit.h"
#include "interruption.h"
#include "tempdir.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

struct Pipe {
    int fds[2] = {-1, -1};
    Pipe() { pipe2(fds, O_CLOEXEC); }
    ~Pipe() {
        for (int fd : fds)
            if (fd >= 0)
                close(fd);
    }
    int Read() const { return fds[0]; }
    void CloseRead() {
        close(fds[0]);
        fds[0] = -1;
    }
    int Write() const { return fds[1]; }
};

std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>('a' + i % 26);
    return bytes;
}

struct InterruptedWriteCase {
    const char* name;
    bool startFull;    // the pipe is full before the write starts
    std::size_t pages; // what is written: this many pipe capacities and 100 bytes
    // What happens to the blocked write, in order: 'i' a signal interrupts
    // it (before any byte went when the pipe was full at the call, else after
    // some: a short write); 'd' the reader takes one capacity's worth.
    const char* steps;
};

// Signals and a slow reader cut the write into pieces; every byte still
// arrives once, in order.
TEST(WriteAll, GoesOnAfterShortWritesAndInterruptions) {
    const InterruptedWriteCase cases[] = {
        {"interrupted before any byte went", true, 0, "iii"},
        {"short writes", false, 4, "ididid"},
        {"a short write, then an interruption before any byte", false, 3, "iid"},
    };
    InterruptingSignal signal;
    // A case gone wrong closes the reader, which ends a writer still waiting.
    void (*pipeSignal)(int) = std::signal(SIGPIPE, SIG_IGN);
    for (const InterruptedWriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        Pipe pipe;
        const std::size_t capacity = MakePipeSmall(pipe.Write());
        ASSERT_GT(capacity, 0u);
        const std::string expected =
            (c.startFull ? FillPipe(pipe.Write()) : "") + Pattern(c.pages * capacity + 100);
        const std::string data = expected.substr(expected.size() - c.pages * capacity - 100);
        int result = -1;
        std::string got;
        {
            CallThread writer([&] { result = WriteAll(pipe.Write(), data); });
            for (const char* step = c.steps; *step != '\0'; ++step) {
                if (!writer.WaitUntilBlockedIn(SYS_write) ||
                    (*step == 'i' && !writer.Interrupt())) {
                    ADD_FAILURE() << "the write was not blocked at step " << step - c.steps;
                    break;
                }
                if (*step == 'd')
                    got += ReadExactly(pipe.Read(), capacity);
            }
            got += ReadWhile(writer, pipe.Read(), expected.size() - got.size());
            pipe.CloseRead();
        }
        EXPECT_EQ(result, 0);
        EXPECT_EQ(got.size(), expected.size());
        EXPECT_TRUE(got == expected) << "the bytes arrived out of order";
    }
    std::signal(SIGPIPE, pipeSignal);
}

// A failure after part of the bytes went is reported, errno included.
TEST(WriteAll, ReportsTheErrorThatEndsIt) {
    TempDir dir;
    const std::string data = Pattern(10000);
    void (*pipeSignal)(int) = std::signal(SIGPIPE, SIG_IGN);
    {
        SCOPED_TRACE("the reader is gone");
        Pipe pipe;
        pipe.CloseRead();
        errno = 0;
        EXPECT_EQ(WriteAll(pipe.Write(), data), EPIPE);
        EXPECT_EQ(errno, EPIPE);
    }
    {
        SCOPED_TRACE("a descriptor open only for reading");
        Pipe pipe;
        EXPECT_EQ(WriteAll(pipe.Read(), data), EBADF);
    }
    {
        SCOPED_TRACE("a file larger than the process may write");
        const int fd = open(dir.File("big").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        {
            FileSizeLimit limit(4096);
            EXPECT_EQ(WriteAll(fd, data), EFBIG);
            EXPECT_EQ(errno, EFBIG);
        }
        close(fd);
        EXPECT_EQ(dir.Read("big"), data.substr(0, 4096));
    }
    std::signal(SIGPIPE, pipeSignal);
    EXPECT_EQ(WriteAll(-1, std::string()), 0) << "nothing to write is no failure";
}

} // namespace
