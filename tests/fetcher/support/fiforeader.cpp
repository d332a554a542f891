/*
 * Opens a FIFO for reading without blocking, so a writer finds a reader at once, and drains it
 * every 5 ms on its own thread until Finish is called; Finish joins the thread, closes the FIFO
 * and returns all that came.
 */
#include "support/fiforeader.h"

#include <chrono>
#include <fcntl.h>
#include <unistd.h>

FifoReader::FifoReader(const std::string& path)
    : fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)), reader([this] { Read(); }) {}

FifoReader::~FifoReader() {
    if (reader.joinable())
        Finish();
}

std::string FifoReader::Finish() {
    done = true;
    reader.join();
    if (fd >= 0)
        close(fd);
    fd = -1;
    return received;
}

void FifoReader::Read() {
    char buffer[65536];
    for (;;) {
        // done is read before the drain, so the pass that sees it set still reads whatever was
        // written before Finish.
        bool last = done;
        ssize_t n;
        while (fd >= 0 && (n = read(fd, buffer, sizeof buffer)) > 0)
            received.append(buffer, static_cast<size_t>(n));
        if (last)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
