// The client's own failure rules, in process: a silent server and a stopped
// network layer.

#include "fetcher/httpclient.h"
#include "support/fendlerun.h"
#include "support/peers.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace {

// A client with short time-outs that counts its failure reports.
class CountingClient : public HttpClient {
  public:
    // The names must outlive the client.
    CountingClient(const std::string& head, const std::string& body)
        : HttpClient(head.c_str(), body.c_str(), FetchLimits{200}) {}
    int errors = 0;
    int completions = 0;

  protected:
    void OnError() override { ++errors; }
    void OnComplete() override { ++completions; }
};

TEST(Receive, ThreeFailedReceivesInARowEndTheRequest) {
    ScriptedPeer peer({{{"HTTP/1.0 200 OK\r\n"}, 5}});
    TempDir dir;
    const std::string head = dir.File("h"), body = dir.File("b");
    CountingClient client(head, body);
    ::testing::internal::CaptureStdout();
    client.Get(LocalUrl(peer.Port(), "/slow").c_str());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Socket error 11\nSocket error 11\nSocket error 11\n");
    EXPECT_EQ(client.ErrorCode(), FetchErrors::kReceiving.code);
    EXPECT_EQ(client.ErrorValue(), EAGAIN);
    EXPECT_STREQ(client.ErrorText(), FetchErrors::kReceiving.text);
    EXPECT_EQ(client.errors, 1);
    EXPECT_EQ(client.completions, 0);
    EXPECT_EQ(ReadWholeFile(dir.File("h")), "HTTP/1.0 200 OK\r\n");
}

TEST(Receive, AStoppedNetworkFailsTheNextRequest) {
    ScriptedPeer peer({{{"HTTP/1.0 200 OK\r\n\r\nok"}}});
    TempDir dir;
    const std::string head = dir.File("h"), body = dir.File("b");
    CountingClient client(head, body);
    EXPECT_EQ(client.Get(LocalUrl(peer.Port(), "/a").c_str()), 0);
    EXPECT_EQ(client.completions, 1);
    client.StopNetwork();
    EXPECT_EQ(client.Get(LocalUrl(peer.Port(), "/a").c_str()), -1);
    EXPECT_EQ(client.ErrorCode(), FetchErrors::kResolveHost.code);
    EXPECT_EQ(client.ErrorValue(), 10093);
    EXPECT_EQ(client.errors, 1);
}

} // namespace
