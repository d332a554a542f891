#pragma once
// Bounds the blocking calls of the FTP library in time. The library waits on
// its control connection (the connect, the greeting, every reply) without
// any time-out of its own. When a call's time is up, every socket opened
// since the watch began is shut down, so the waiting call fails at once.

#include <cstdint>

class FtpWatch {
  public:
    // Notes the descriptors already open: they are never touched.
    FtpWatch();
    ~FtpWatch();
    FtpWatch(const FtpWatch&) = delete;
    FtpWatch& operator=(const FtpWatch&) = delete;

    // Runs call with at most ms milliseconds to return.
    template <class Call> auto Bounded(int64_t ms, Call call) -> decltype(call()) {
        Arm(ms);
        auto result = call();
        Disarm();
        return result;
    }
    // The time of a call ran out since the watch began.
    bool Expired() const;

  private:
    void Arm(int64_t ms);
    void Disarm();
};
