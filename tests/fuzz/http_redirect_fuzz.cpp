// The fetcher's reading of a response head back, on memory: the status of
// its first line and, for a 301 or 302, the request its "Location" target
// makes, against a model of RFC 9110 (the status line of RFC 9112, section 4;
// Location, section 10.2.2; references, RFC 3986, section 4.2).
//
// Any head: the status is 0 or three digits that stand after a blank (or a
// carriage return) on the first line; a target has no blanks or tabs at its
// ends and no line end; a request made for it names a host of at most 64
// characters, a TCP port and a path without control characters.
//
// A built head (first byte odd; each statement of the builder takes at most
// one choice off the input, so every build reads an input alike): the status
// is that of its status line, as the model reads it; its Location line,
// whatever the case of the name and the blanks and tabs around the colon and
// the value, asks for the server the reference names: "http://host[:port]/path"
// and "//host[:port]/path" that host, "/path" the server that answered, port
// included; a bare "word/path" is read as a host name (the fetcher's own
// reading). An empty port, port 0 or one beyond 65535, an empty host, another
// scheme, an empty value or a control character inside it are refused.

#include "fetcher/redirecttarget.h"
#include "fetcher/requesturl.h"
#include "fetcher/statusline.h"
#include "fuzzsupport.h"

#include <string>

namespace {

const std::string kAnsweredHost = "answered.example";

template <size_t N> const char* Pick(const char* const (&list)[N], InputTaker& in) {
    return list[in.Byte() % N];
}

// What the model expects of a built head.
struct Expected {
    int status = 0;
    bool refused = false; // the target cannot be requested
    std::string host, path;
    int port = 80;
};

// A status line of the grammar, or near it; the status the model reads.
std::string StatusLine(InputTaker& in, int& status) {
    static const char* const kVersions[] = {"HTTP/1.0", "HTTP/1.1", "HTTP/2", "ICY"};
    static const char* const kStatuses[] = {
        "301", "302", "200", "404", "000", "30", "3020", "+30", "3O1", "-302"};
    static const char* const kReasons[] = {"Found", "Moved Permanently", " ", "", "x\ty"};
    std::string lead(in.Byte() % 3, ' ');
    std::string gap(1 + in.Byte() % 3, ' ');
    std::string code = Pick(kStatuses, in);
    std::string reason = Pick(kReasons, in);
    bool digits = code.size() == 3 && code.find_first_not_of("0123456789") == std::string::npos;
    // A status line needs its reason text here: without it, no status.
    status = digits && code != "000" && !reason.empty() ? std::stoi(code) : 0;
    return lead + Pick(kVersions, in) + gap + code + " " + reason + "\r\n";
}

// A host of the grammar; the port text after its colon, if any.
std::string Authority(InputTaker& in, Expected& expected) {
    static const char* const kHosts[] = {"127.0.0.1", "localhost", "b.example", "x-1.test"};
    static const char* const kPorts[] = {"", "8080", "80", "65535", "0", "65536", "08080", ""};
    expected.host = Pick(kHosts, in);
    std::string port = Pick(kPorts, in);
    bool named = in.Byte() & 1;
    if (!named)
        return expected.host;
    if (port.empty() || port == "0" || port == "65536")
        expected.refused = true;
    else
        expected.port = std::stoi(port);
    return expected.host + ":" + port;
}

std::string PathText(InputTaker& in) {
    static const char* const kPaths[] = {
        "", "doc.txt", "a/b.html", "a:b/c", "q?x=1&y=/z", "%7Euser/", "..//x", "a;b=c"};
    return Pick(kPaths, in);
}

// A Location value of one form; what the model expects of it.
std::string Target(InputTaker& in, Expected& expected) {
    static const char* const kSchemes[] = {"http://", "HTTP://", "Http://"};
    static const char* const kRefused[] = {"https://", "ftp://", "gopher://", "///"};
    static const char* const kWords[] = {"good", "next.html", "sub.example"};
    std::string path = PathText(in);
    expected.path = path;
    switch (in.Byte() % 7) {
    case 0: {
        std::string scheme = Pick(kSchemes, in);
        return scheme + Authority(in, expected) + "/" + path;
    }
    case 1: {
        std::string authority = Authority(in, expected);
        bool slash = !path.empty() || (in.Byte() & 1) != 0;
        return "//" + authority + (slash ? "/" + path : "");
    }
    case 2:
        expected.host = kAnsweredHost;
        return "/" + path;
    case 3:
        // The fetcher's own reading: the first piece is a host.
        expected.host = Pick(kWords, in);
        return expected.host + (path.empty() ? "" : "/" + path);
    case 4:
        expected.refused = true;
        return Pick(kRefused, in) + path;
    case 5:
        expected.refused = true;
        return "";
    default: {
        // Inside the value; a carriage return or line feed would end the line.
        char control = static_cast<char>(in.Byte() % 32);
        if (control == 0 || control == '\r' || control == '\n')
            control = 0x7f;
        expected.refused = true;
        return "/a" + std::string(1, control) + "b" + path;
    }
    }
}

std::string OwsText(InputTaker& in) {
    static const char* const kOws[] = {"", " ", "\t", " \t ", "  "};
    return Pick(kOws, in);
}

std::string BuildHead(InputTaker& in, Expected& expected, int& answeredPort) {
    static const char* const kNames[] = {"Location", "location", "LOCATION", "LoCaTiOn"};
    static const char* const kOthers[] = {"X-Location: /wrong\r\n",
                                          "Locations: /wrong\r\n",
                                          "Server: x\r\n",
                                          "Content-Length: 0\r\n"};
    answeredPort = in.Byte() * 256;
    answeredPort = 1 + (answeredPort + in.Byte()) % 65535;
    std::string head = StatusLine(in, expected.status);
    for (int others = in.Byte() % 3; others > 0; --others)
        head += Pick(kOthers, in);
    std::string target = Target(in, expected);
    if (expected.host == kAnsweredHost)
        expected.port = answeredPort;
    head += Pick(kNames, in);
    head += OwsText(in) + ":";
    head += OwsText(in) + target;
    head += OwsText(in) + "\r\n";
    return head + "Location: /second\r\n\r\n";
}

// What a request for the target asks for; false when it is refused.
bool Request(const std::string& target, int answeredPort, UrlParts& parts, int& port) {
    std::string url = RedirectUrl(target, kAnsweredHost, answeredPort);
    return CheckRequestUrl(url.c_str(), false, parts, port) == nullptr;
}

bool HasControl(const std::string& text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return true;
    }
    return false;
}

// The properties of any head.
void CheckAnyHead(const std::string& head) {
    int status = ReadStatus(head);
    FUZZ_CHECK(status >= 0 && status <= 999);
    if (status != 0) {
        std::string digits = std::to_string(status);
        digits.insert(0, 3 - digits.size(), '0');
        // A carriage return inside a line separates as a blank does (RFC 9112,
        // section 2.2).
        std::string first = head.substr(0, head.find('\n'));
        FUZZ_CHECK(first.find(" " + digits) != std::string::npos ||
                   first.find("\r" + digits) != std::string::npos);
    }
    std::string target;
    if (!FindLocation(head, target))
        return;
    FUZZ_CHECK(target.find_first_of("\r\n") == std::string::npos);
    FUZZ_CHECK(target.empty() || (Trimmed(target) == target));
    UrlParts parts;
    int port = 0;
    if (Request(target, 8080, parts, port))
        FUZZ_CHECK(!parts.host.empty() && parts.host.size() <= 64 && port >= 1 && port <= 65535 &&
                   !HasControl(parts.host + parts.path));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputTaker in(data, size);
    if ((in.Byte() & 1) == 0) {
        CheckAnyHead(in.Rest());
        return 0;
    }
    Expected expected;
    int answeredPort = 80;
    std::string head = BuildHead(in, expected, answeredPort);
    CheckAnyHead(head);
    FUZZ_CHECK(ReadStatus(head) == expected.status);
    std::string target;
    FUZZ_CHECK(FindLocation(head, target));
    UrlParts parts;
    int port = 0;
    bool requested = Request(target, answeredPort, parts, port);
    FUZZ_CHECK(requested == !expected.refused);
    if (requested)
        FUZZ_CHECK(parts.host == expected.host && port == expected.port &&
                   parts.path == expected.path);
    return 0;
}
