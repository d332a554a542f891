// The fetcher's split of a response into its head and body work files, fed
// through a socket pair in pieces of any size. The head file holds exactly
// the bytes up to the blank line, the body file what follows (no more than an
// announced length), and a stream without a head end is refused.

#include "fetcher/httpclient.h"
#include "fetcher/responsefiles.h"
#include "fuzzsupport.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <sys/socket.h>

namespace {

class FedClient : public HttpClient {
  public:
    FedClient(const char* head, const char* body) : HttpClient(head, body) {}
    using HttpClient::ReceiveOn;
};

bool Announces(std::string head) {
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) {
        return static_cast<char>(std::tolower(c));
    });
    return head.find("content-length") != std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputTaker in(data, size);
    int cuts = in.Byte() % 4;
    InputTaker sizes(data, cuts == 0 ? 0 : std::min<size_t>(size, 16 * cuts));
    // A record longer than the client's read would be cut by the socket.
    std::string stream = in.Rest();

    const std::string head = FuzzPath("head.txt"), body = FuzzPath("body.txt");
    FedClient client(head.c_str(), body.c_str());
    {
        SocketFeed feed(SOCK_SEQPACKET, Pieces(stream, sizes, 10240));
        client.ReceiveOn(feed.Reader());
    }
    std::string headFile = ReadBytes(head), bodyFile = ReadBytes(body);

    size_t end = stream.find("\r\n\r\n");
    if (end == std::string::npos || end + 4 > ResponseFiles::kMaxHeadLength) {
        FUZZ_CHECK(headFile == stream.substr(0, ResponseFiles::kMaxHeadLength));
        FUZZ_CHECK(bodyFile.empty());
        FUZZ_CHECK(stream.empty() || client.ErrorCode() == 211);
        return 0;
    }
    end += 4;
    FUZZ_CHECK(headFile == stream.substr(0, end));
    std::string rest = stream.substr(end);
    if (Announces(headFile))
        FUZZ_CHECK(rest.compare(0, bodyFile.size(), bodyFile) == 0);
    else
        FUZZ_CHECK(bodyFile == rest && client.ErrorCode() == 0);
    return 0;
}
