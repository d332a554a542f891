#include "fetcher/httpclient.h"

#include "fetcher/responsefiles.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <exception>
#include <sys/socket.h>
#include <vector>

namespace {

const size_t kChunkSize = 10240;
const int kFailuresInARow = 3;

// The length a "Content-Length" value announces, or -1 when it is no number.
int64_t ParseLength(const char* value) {
    if (!std::isdigit(static_cast<unsigned char>(*value)))
        return -1;
    int64_t length = 0;
    for (; std::isdigit(static_cast<unsigned char>(*value)); ++value) {
        if (length > (INT64_MAX - 9) / 10)
            return -1;
        length = length * 10 + (*value - '0');
    }
    return length;
}

void ReportSocketError(int error) {
    std::printf("Socket error %d\n", error);
    std::fflush(stdout);
}

} // namespace

int64_t HttpClient::ReceiveResponse() {
    ResponseFiles files(headFileName, bodyFileName);
    bodyReceived = 0;
    expectedBody = -1;
    double threshold = progressStep;
    int failures = 0;
    int lastError = 0;
    bool ended = false;
    try {
        std::vector<char> chunk(kChunkSize);
        while (failures < kFailuresInARow && !ended) {
            ssize_t count = recv(socketHandle, chunk.data(), chunk.size(), 0);
            if (count > 0) {
                failures = 0;
                totalReceived += count;
                TakeChunk(files, chunk.data(), static_cast<size_t>(count));
                ended = files.Finished();
            } else if (count == 0) {
                ended = true;
            } else {
                lastError = errno;
                ReportSocketError(lastError);
                ++failures;
            }
            bodyReceived = files.BodyWritten();
            if (failures == 0)
                ReportProgress(threshold);
        }
    } catch (const std::exception&) {
        int error = errno;
        files.Close();
        CloseSocket();
        SetError(201, error, "Error when memory alloc.");
        return announcedLength;
    }
    FinishResponse(files, failures, lastError);
    return announcedLength;
}

void HttpClient::TakeChunk(ResponseFiles& files, const char* data, size_t count) {
    if (files.HeadEnded()) {
        files.WriteBody(data, count);
        return;
    }
    std::string rest;
    if (files.GatherHead(data, count, rest)) {
        AnnounceLength(files.Head());
        files.LimitBody(expectedBody);
        files.WriteBody(rest.data(), rest.size());
    }
}

void HttpClient::AnnounceLength(const std::string& head) {
    std::vector<char> text(head.begin(), head.end());
    text.push_back('\0');
    char value[64];
    if (!FindHeaderValue(text.data(), "Content-Length", value, sizeof value))
        return;
    expectedBody = ParseLength(value);
    announcedLength = expectedBody < 0 ? 0 : expectedBody;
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

void HttpClient::FinishResponse(ResponseFiles& files, int failures, int lastError) {
    files.Close();
    CloseSocket();
    if (failures >= kFailuresInARow)
        SetError(201, lastError, "Error while receiving.");
    else if (files.WriteFailed())
        SetError(201, files.WriteError(), "Error when writing work file.");
    else if (!files.HeadEnded() && totalReceived > 0)
        SetError(211, 211, "ERROR : HTTP Response incorrect\n");
    else if (expectedBody >= 0 && files.BodyWritten() < expectedBody)
        SetError(201, 0, "Error while receiving.");
    else
        OnComplete();
}
