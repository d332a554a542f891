#pragma once
// The fetcher's HTTP client: reads the status of each response from the head
// work file, stores the body of a 200 answer under the local name, follows
// 301 and 302 redirects, and writes the road's messages and progress marks.

#include "fetcher/httpclient.h"

#include <string>

class DocumentDownloader : public HttpClient {
  public:
    // A run follows at most this many redirects, so a loop of them ends.
    static const int kMaxRedirects = 10;

    explicit DocumentDownloader(const FetchLimits& limits);
    // Refuses a name longer than 1023 characters.
    bool SetLocalFileName(const char* name);

  protected:
    void OnError() override;
    void OnComplete() override;
    void OnProgress(int percent) override;

  private:
    void FollowRedirect(const std::string& head);
    void StoreDocument();
    static bool ReadHeadFile(std::string& head);

    char localFileName[1024] = "";
    int redirectsFollowed = 0;
};
