#include "fetcher/httpclient.h"

#include "fetcher/nettimeout.h"
#include "fetcher/responsefiles.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <exception>
#include <memory>
#include <poll.h>
#include <sys/socket.h>

namespace {

// Large reads keep a fast transfer from costing a system call per 10 KiB;
// the body is written straight from this buffer.
const size_t kReceiveSize = 256 * 1024;
// The bytes of body that must arrive within each allowance.
const int64_t kTrickleWindow = 10240;
const int kFailuresInARow = 3;

void ReportSocketError(int error) {
    std::printf("Socket error %d\n", error);
    std::fflush(stdout);
}

bool IsTimeOut(int error) {
    return error == EAGAIN || error == EWOULDBLOCK;
}

} // namespace

// A silent peer is given three receive time-outs in a row. A peer that sends
// a byte now and then gets no more for the head: it must be whole within that
// time. The body is measured in windows of 10240 bytes: each must be whole
// within three receive time-outs of the previous one. So a trickle slower
// than that ends the run, while a transfer that keeps up that pace is
// followed as long as it lasts, however long that is.
struct HttpClient::Reception {
    int failures = 0;
    int lastError = 0;
    bool broken = false; // a receive failed other than by its time-out
    int64_t deadline = 0;
    bool inBody = false;
    int64_t windowStart = 0; // body bytes received when the window began
};

int64_t HttpClient::ReceiveOn(int socket) {
    CloseSocket();
    socketHandle = socket;
    totalReceived = 0;
    return ReceiveResponse();
}

int64_t HttpClient::ReceiveResponse() {
    ResponseFiles files(headFileName, bodyFileName);
    ResponseSplit split(files);
    bodyReceived = 0;
    double threshold = progressStep;
    Reception reception;
    reception.deadline = MonotonicMs() + Allowance();
    bool ended = false;
    try {
        std::unique_ptr<char[]> buffer(new char[kReceiveSize]);
        while (reception.failures < kFailuresInARow && !reception.broken && !ended &&
               !files.WriteFailed()) {
            ssize_t count = ReceiveChunk(buffer.get(), kReceiveSize, reception);
            if (count > 0) {
                reception.failures = 0;
                totalReceived += count;
                TakeChunk(split, buffer.get(), static_cast<size_t>(count));
                MoveWindow(split, reception);
                ended = split.Finished();
            } else if (count == 0) {
                ended = true;
            }
            bodyReceived = split.BodyWritten();
            if (reception.failures == 0 && !reception.broken)
                ReportProgress(threshold, count);
        }
    } catch (const std::exception&) {
        int error = errno;
        split.End();
        files.Close();
        CloseSocket();
        SetError(FetchErrors::kMemoryAlloc, error);
        return announcedLength;
    }
    FinishResponse(split, files, reception);
    return announcedLength;
}

int64_t HttpClient::Allowance() const {
    return static_cast<int64_t>(receiveTimeout) * kFailuresInARow;
}

// One receive, waiting at most the receive time-out and never past the
// deadline; what is waiting already is taken without a wait. A failure is
// reported and noted in reception; returns -1 then.
ssize_t HttpClient::ReceiveChunk(char* buffer, size_t size, Reception& reception) {
    int64_t left = reception.deadline - MonotonicMs();
    if (left <= 0)
        return FailReceive(ETIMEDOUT, reception);
    ssize_t count = recv(socketHandle, buffer, size, MSG_DONTWAIT);
    if (count >= 0)
        return count;
    if (!IsTimeOut(errno))
        return errno == EINTR ? -1 : FailReceive(errno, reception);
    pollfd ready{socketHandle, POLLIN, 0};
    int polled = poll(&ready, 1, static_cast<int>(left < receiveTimeout ? left : receiveTimeout));
    if (polled < 0)
        return errno == EINTR ? -1 : FailReceive(errno, reception);
    if (polled == 0) {
        // The third time-out in a row ends as the silent peer's always did.
        bool last = reception.failures + 1 >= kFailuresInARow;
        return FailReceive(!last && MonotonicMs() >= reception.deadline ? ETIMEDOUT : EAGAIN,
                           reception);
    }
    count = recv(socketHandle, buffer, size, 0);
    if (count < 0)
        return errno == EINTR ? -1 : FailReceive(errno, reception);
    return count;
}

// A time-out counts towards the three in a row; any other failure (a reset,
// the deadline) ends the reception, which then did not end normally. Only
// the failures that end it are reported: time-outs that data followed were
// no failure of the transfer.
ssize_t HttpClient::FailReceive(int error, Reception& reception) {
    reception.lastError = error;
    if (!IsTimeOut(error)) {
        reception.broken = true;
        ReportSocketError(error);
    } else if (++reception.failures == kFailuresInARow) {
        for (int i = 0; i < kFailuresInARow; ++i)
            ReportSocketError(error);
    }
    return -1;
}

// The head keeps the deadline it began with; the body starts a new window
// with each trickle window's worth of bytes.
void HttpClient::MoveWindow(const ResponseSplit& split, Reception& reception) {
    if (!split.HeadEnded())
        return;
    int64_t body = totalReceived - static_cast<int64_t>(split.Head().size());
    if (!reception.inBody || body - reception.windowStart >= kTrickleWindow) {
        reception.inBody = true;
        reception.windowStart = body;
        reception.deadline = MonotonicMs() + Allowance();
    }
}

void HttpClient::TakeChunk(ResponseSplit& split, const char* data, size_t count) {
    bool headSeen = split.HeadEnded();
    split.Take(data, count);
    if (!headSeen && split.HeadEnded() && split.Framing().kind == BodyFraming::Kind::kLength)
        announcedLength = split.Framing().length;
}

// One progress call at most for each trickle window's worth of bytes of the
// receive, as if they had come in reads of that size: the marks of a run do
// not depend on how much one read takes.
void HttpClient::ReportProgress(double& threshold, ssize_t received) {
    if (announcedLength == 0 || !progressOn)
        return;
    double ratio = static_cast<double>(bodyReceived) * 100.0 / static_cast<double>(announcedLength);
    int64_t calls =
        received > kTrickleWindow ? (received + kTrickleWindow - 1) / kTrickleWindow : 1;
    for (; calls > 0 && ratio > threshold; --calls) {
        OnProgress(ratio < INT_MAX ? static_cast<int>(ratio) : INT_MAX);
        threshold += progressStep;
    }
}

void HttpClient::FinishResponse(ResponseSplit& split,
                                ResponseFiles& files,
                                const Reception& reception) {
    split.End();
    files.Close();
    CloseSocket();
    if (files.WriteFailed())
        SetError(FetchErrors::kWritingWorkFile, files.WriteError());
    else if (reception.failures >= kFailuresInARow || reception.broken)
        SetError(FetchErrors::kReceiving, reception.lastError);
    else if (split.FramingBad() || (!split.HeadEnded() && totalReceived > 0))
        SetError(FetchErrors::kResponseIncorrect, 211);
    else if (split.HeadEnded() && !split.BodyWhole())
        SetError(FetchErrors::kReceiving, 0);
    else
        OnComplete();
}
