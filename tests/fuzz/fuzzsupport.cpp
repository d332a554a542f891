#include "fuzzsupport.h"

#include "tempdir.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace {

// Memory where the system has it: the harnesses write files on every run,
// and some of the writers flush them to the disk.
std::string ScratchBase() {
    const char* base = std::getenv("TMPDIR");
    if (base != nullptr && *base != '\0')
        return base;
    return access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
}

TempDir& Scratch() {
    static TempDir dir("kvfuzz-", ScratchBase());
    return dir;
}

// Sends pieces from (piece, offset) on: true when all went, false when the
// socket would block (non-blocking flags) or failed; the place is kept.
bool SendFrom(
    int socket, const std::vector<std::string>& pieces, size_t& piece, size_t& offset, int flags) {
    while (piece < pieces.size()) {
        const std::string& text = pieces[piece];
        ssize_t n = send(socket, text.data() + offset, text.size() - offset, flags | MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        offset += static_cast<size_t>(n);
        if (offset == text.size()) {
            ++piece;
            offset = 0;
        }
    }
    return true;
}

} // namespace

const std::string& FuzzDir() {
    return Scratch().Path();
}

std::string FuzzPath(const std::string& name) {
    return FuzzDir() + "/" + name;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
        std::fprintf(stderr, "kvfuzz: cannot write %s\n", path.c_str());
        std::abort();
    }
}

std::string ReadBytes(const std::string& path, bool* exists) {
    std::ifstream in(path, std::ios::binary);
    if (exists != nullptr)
        *exists = static_cast<bool>(in);
    std::ostringstream text;
    if (in)
        text << in.rdbuf();
    return text.str();
}

std::vector<std::string> SplitInput(const uint8_t* data, size_t size, char separator) {
    std::vector<std::string> pieces(1);
    for (size_t i = 0; i < size; ++i) {
        if (static_cast<char>(data[i]) == separator)
            pieces.emplace_back();
        else
            pieces.back() += static_cast<char>(data[i]);
    }
    return pieces;
}

uint8_t InputTaker::Byte() {
    if (size_ == 0)
        return 0;
    --size_;
    return *data_++;
}

SocketFeed::SocketFeed(int type, std::vector<std::string> pieces) : pieces_(std::move(pieces)) {
    int ends[2];
    if (socketpair(AF_UNIX, type | SOCK_CLOEXEC, 0, ends) != 0) {
        std::perror("kvfuzz: socketpair");
        std::abort();
    }
    reader_ = ends[0];
    writer_ = ends[1];
    // What the socket takes at once is sent now; a thread sends the rest,
    // so that most runs cost no thread.
    size_t piece = 0, offset = 0;
    if (SendFrom(writer_, pieces_, piece, offset, MSG_DONTWAIT)) {
        shutdown(writer_, SHUT_WR);
        return;
    }
    thread_ = std::thread([this, piece, offset]() mutable {
        // A reader that stops early closes its end: the send then fails.
        SendFrom(writer_, pieces_, piece, offset, 0);
        shutdown(writer_, SHUT_WR);
    });
}

SocketFeed::~SocketFeed() {
    if (thread_.joinable())
        thread_.join();
    close(writer_);
}

std::vector<std::string> Pieces(const std::string& text, InputTaker& sizes, size_t longest) {
    std::vector<std::string> pieces;
    ForEachPiece(text, sizes, longest, [&](const char* data, size_t size) {
        pieces.emplace_back(data, size);
    });
    return pieces;
}

void FuzzFail(const char* file, int line, const char* what) {
    std::fprintf(stderr, "kvfuzz: property broken at %s:%d: %s\n", file, line, what);
    std::fflush(stderr);
    Scratch().Remove(); // abort runs no destructors
    std::abort();
}

std::string Lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Trimmed(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return "";
    return text.substr(begin, text.find_last_not_of(" \t") + 1 - begin);
}
