#include "fetcher/documentdownloader.h"

#include "fetcher/boundedtext.h"
#include "fetcher/filestore.h"
#include "fetcher/output.h"
#include "fetcher/statusline.h"

#include <cstdio>
#include <string>

namespace {
const char kHeadFile[] = "fendle.hd";
const char kBodyFile[] = "fendle.bd";
} // namespace

DocumentDownloader::DocumentDownloader() : HttpClient(kHeadFile, kBodyFile) {}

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

void DocumentDownloader::OnComplete() {
    FILE* head = std::fopen(kHeadFile, "rb");
    int status = head != nullptr ? ReadStatus(head) : 0;
    if (status == 0) {
        DropHeadFile(head);
        SetError(FetchErrors::kResponseIncorrect, 211);
    } else if (status == 200) {
        DropHeadFile(head);
        StoreDocument();
    } else if (status == 301 || status == 302) {
        FollowRedirect(head);
    } else {
        DropHeadFile(head);
        SetError(FetchErrors::kResponseNotHandled, 210);
    }
}

void DocumentDownloader::FollowRedirect(FILE* head) {
    std::string target;
    if (!FindLocation(head, target)) {
        DropHeadFile(head);
        SetError(FetchErrors::kHeaderSyntax, 209);
        return;
    }
    if (redirectsFollowed >= kMaxRedirects) {
        DropHeadFile(head);
        SetError(FetchErrors::kResponseNotHandled, 210);
        return;
    }
    ++redirectsFollowed;
    WriteOut("Redirected to: ");
    WriteOut(target.c_str());
    // "//host[:port]/path" names a server of its own (RFC 3986, section 4.2);
    // a target on the same server keeps the port the answered request used.
    if (target.compare(0, 2, "//") == 0) {
        target = "http:" + target;
    } else if (!target.empty() && target[0] == '/') {
        std::string port = RequestPort() == 80 ? "" : ":" + std::to_string(RequestPort());
        target = std::string("http://") + RequestHost() + port + target;
    }
    DropHeadFile(head);
    Get(target.c_str());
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

void DocumentDownloader::DropHeadFile(FILE* head) {
    if (head != nullptr)
        std::fclose(head);
    std::remove(kHeadFile);
}
