#include "fetcher/documentdownloader.h"

#include "fetcher/boundedtext.h"
#include "fetcher/filestore.h"
#include "fetcher/output.h"
#include "fetcher/redirecttarget.h"
#include "fetcher/responsesplit.h"
#include "fetcher/statusline.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {
const char kHeadFile[] = "fendle.hd";
const char kBodyFile[] = "fendle.bd";
} // namespace

DocumentDownloader::DocumentDownloader(const FetchLimits& limits)
    : HttpClient(kHeadFile, kBodyFile, limits) {}

bool DocumentDownloader::SetLocalFileName(const char* name) {
    return CopyBounded(localFileName, name);
}

void DocumentDownloader::OnError() {
    std::printf("HTTP Connection Error: %d, %d, %s", ErrorCode(), ErrorValue(), ErrorText());
    std::fflush(stdout);
    HttpClient::OnError();
}

void DocumentDownloader::OnProgress(int percent) {
    if (progressCalls == 0) {
        WriteOut("\nHTTP Download of ");
        WriteOut(localFileName);
        WriteOut(" : ");
    }
    WriteOut("#");
    HttpClient::OnProgress(percent);
}

// The head file is read whole (the split bounds it) and removed in every case.
void DocumentDownloader::OnComplete() {
    std::string head;
    bool read = ReadHeadFile(head);
    std::remove(kHeadFile);
    int status = read ? ReadStatus(head) : 0;
    if (status == 0)
        SetError(FetchErrors::kResponseIncorrect, 211);
    else if (status == 200)
        StoreDocument();
    else if (status == 301 || status == 302)
        FollowRedirect(head);
    else
        SetError(FetchErrors::kResponseNotHandled, 210);
}

void DocumentDownloader::FollowRedirect(const std::string& head) {
    std::string target;
    if (!FindLocation(head, target)) {
        SetError(FetchErrors::kHeaderSyntax, 209);
        return;
    }
    if (redirectsFollowed >= kMaxRedirects) {
        SetError(FetchErrors::kResponseNotHandled, 210);
        return;
    }
    ++redirectsFollowed;
    WriteOut("Redirected to: ");
    WriteOut(target.c_str());
    Get(RedirectUrl(target, RequestHost(), RequestPort()).c_str());
    std::remove(kHeadFile);
    HttpClient::OnComplete();
}

// The document replaces an older file in one step, or is written through a
// device or FIFO of that name; when it cannot be stored under its name it
// stays in the body work file and the older file is kept.
void DocumentDownloader::StoreDocument() {
    if (localFileName[0] != '\0') {
        int error = StoreFile(kBodyFile, localFileName);
        if (error != 0) {
            SetError(FetchErrors::kStoringDocument, error);
            return;
        }
    }
    HttpClient::OnComplete();
}

bool DocumentDownloader::ReadHeadFile(std::string& head) {
    FILE* file = std::fopen(kHeadFile, "rb");
    if (file == nullptr)
        return false;
    std::vector<char> buffer(ResponseSplit::kMaxHeadLength);
    size_t count = std::fread(buffer.data(), 1, buffer.size(), file);
    std::fclose(file);
    head.assign(buffer.data(), count);
    return true;
}
