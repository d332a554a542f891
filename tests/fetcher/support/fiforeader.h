#pragma once
// Reads what a run writes into a FIFO. The FIFO is open for reading from the
// start, so a writer finds a reader; nothing here waits for one.

#include <atomic>
#include <string>
#include <thread>

class FifoReader {
  public:
    explicit FifoReader(const std::string& path);
    ~FifoReader();
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;
    // Stops reading once what is waiting was read; gives all that came.
    std::string Finish();

  private:
    void Read();

    int fd;
    std::atomic<bool> done{false};
    std::string received;
    std::thread reader;
};
