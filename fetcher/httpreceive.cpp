#include "fetcher/httpclient.h"

#include "fetcher/bodyframing.h"
#include "fetcher/nettimeout.h"
#include "fetcher/responsefiles.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <exception>
#include <poll.h>
#include <sys/socket.h>
#include <vector>

namespace {

const size_t kChunkSize = 10240;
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
    bodyReceived = 0;
    expectedBody = -1;
    framingRefused = false;
    double threshold = progressStep;
    Reception reception;
    reception.deadline = MonotonicMs() + Allowance();
    bool ended = false;
    try {
        std::vector<char> chunk(kChunkSize);
        while (reception.failures < kFailuresInARow && !reception.broken && !ended &&
               !files.WriteFailed()) {
            ssize_t count = ReceiveChunk(chunk.data(), chunk.size(), reception);
            if (count > 0) {
                reception.failures = 0;
                totalReceived += count;
                TakeChunk(files, chunk.data(), static_cast<size_t>(count));
                MoveWindow(files, reception);
                ended = files.Finished();
            } else if (count == 0) {
                ended = true;
            }
            bodyReceived = files.BodyWritten();
            if (reception.failures == 0 && !reception.broken)
                ReportProgress(threshold);
        }
    } catch (const std::exception&) {
        int error = errno;
        files.Close();
        CloseSocket();
        SetError(FetchErrors::kMemoryAlloc, error);
        return announcedLength;
    }
    FinishResponse(files, reception);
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
// with each chunk's worth of bytes.
void HttpClient::MoveWindow(const ResponseFiles& files, Reception& reception) {
    if (!files.HeadEnded())
        return;
    int64_t body = totalReceived - static_cast<int64_t>(files.Head().size());
    if (!reception.inBody || body - reception.windowStart >= static_cast<int64_t>(kChunkSize)) {
        reception.inBody = true;
        reception.windowStart = body;
        reception.deadline = MonotonicMs() + Allowance();
    }
}

void HttpClient::TakeChunk(ResponseFiles& files, const char* data, size_t count) {
    if (files.HeadEnded()) {
        files.WriteBody(data, count);
        return;
    }
    std::string rest;
    if (files.GatherHead(data, count, rest)) {
        ReadFraming(files);
        files.WriteBody(rest.data(), rest.size());
    }
}

// A chunked body is decoded; any other transfer coding cannot be undone
// here, and lengths that contradict each other frame no body.
void HttpClient::ReadFraming(ResponseFiles& files) {
    BodyFraming framing = ReadBodyFraming(files.Head());
    framingRefused = framing.kind == BodyFraming::Kind::kRefused;
    if (framingRefused) {
        files.LimitBody(0); // nothing after such a head is waited for
        return;
    }
    if (framing.kind == BodyFraming::Kind::kChunked) {
        files.DecodeChunked();
        return;
    }
    if (framing.kind == BodyFraming::Kind::kLength)
        announcedLength = framing.length;
    expectedBody = framing.length;
    files.LimitBody(expectedBody);
}

void HttpClient::ReportProgress(double& threshold) {
    if (announcedLength == 0 || !progressOn)
        return;
    double ratio = static_cast<double>(bodyReceived) * 100.0 / static_cast<double>(announcedLength);
    if (ratio > threshold) {
        OnProgress(ratio < INT_MAX ? static_cast<int>(ratio) : INT_MAX);
        threshold += progressStep;
    }
}

void HttpClient::FinishResponse(ResponseFiles& files, const Reception& reception) {
    files.Close();
    CloseSocket();
    if (files.WriteFailed())
        SetError(FetchErrors::kWritingWorkFile, files.WriteError());
    else if (reception.failures >= kFailuresInARow || reception.broken)
        SetError(FetchErrors::kReceiving, reception.lastError);
    else if (framingRefused || files.FramingBroken() || (!files.HeadEnded() && totalReceived > 0))
        SetError(FetchErrors::kResponseIncorrect, 211);
    else if (files.HeadEnded() && !files.BodyWhole())
        SetError(FetchErrors::kReceiving, 0);
    else
        OnComplete();
}
