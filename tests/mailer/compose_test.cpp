// The message file: header order, multipart frame, attachment parts, date, name.
#include "mailer/compose.h"
#include "mailer/mailerror.h"

#include "corvixrun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <sys/stat.h>

namespace {

// A test message. Its recipient, tag and attachment lists are vectors of C strings, each ended by
// nullptr.
struct Message {
    // By default there is one recipient; the other lists are empty, holding only their end marker.
    std::vector<const char*> To{"to1@x", nullptr};
    std::vector<const char*> Cc{nullptr};
    std::vector<const char*> Tags{nullptr};
    std::vector<const char*> Attachments{nullptr};
    // Value-initialized, so every field not set below starts null or zero.
    MailSendData Data{};
    // The body path is kept as a member so that the pointer stored in BodyFile stays valid for as
    // long as the Message lives.
    Message(const std::string& body) : body_(body) {
        Data.Size = kMailSendDataVersion;
        Data.BodyFile = body_.c_str();
        Data.Subject = "Hello";
        Data.From = "me@x";
        Data.Boundary = kMailBoundary;
    }
    // Copies each vector's data() pointer into Data. It must be called after the last change to a
    // list, because reassigning or pushing can move the vector's storage.
    MailSendData* Ready() {
        Data.To = To.data();
        Data.Cc = Cc.data();
        Data.Tags = Tags.data();
        Data.Attachments = Attachments.data();
        return &Data;
    }

  private:
    std::string body_;
};

class Compose : public ::testing::Test {
  protected:
    // The zone is fixed to UTC so the Date line ends in +0000, which the pattern in Run requires.
    void SetUp() override {
        setenv("TZ", "UTC0", 1);
        tzset();
    }
    // Composes into a file in the test folder, reads it back, and replaces the Date line with
    // "Date: D" so the whole text can be compared exactly.
    std::string Run(Message& m) {
        std::string path = dir.File("message");
        EXPECT_EQ(ComposeMessage(path.c_str(), m.Ready()), 0);
        // The date changes from run to run: check its form, compare the rest.
        std::string text = ReadWholeFile(path);
        std::smatch date;
        std::regex form("Date: [A-Z][a-z]{2}, [0-9]{2} [A-Z][a-z]{2} [0-9]{4} "
                        "[0-9]{2}:[0-9]{2}:[0-9]{2} \\+0000\r\n");
        EXPECT_TRUE(std::regex_search(text, date, form)) << text;
        // When no Date line matched, the raw text is returned so that the failing comparison shows
        // it.
        return date.empty() ? text : date.prefix().str() + "Date: D\r\n" + date.suffix().str();
    }
    TempDir dir;
};

// The multipart preamble up to the first delimiter. Each delimiter line is two hyphens followed by
// the boundary quoted in the header.
const std::string kFrame = "Content-Type: multipart/mixed;\r\n"
                           "\tboundary=\"----=_NextPart_000_00BF_01BF610E.1038FD70\"\r\n\r\n"
                           "This is a multi-part message in MIME format.\r\n\r\n"
                           "------=_NextPart_000_00BF_01BF610E.1038FD70\r\n";
// The closing delimiter has two more hyphens after the boundary.
const std::string kClose = "\r\n------=_NextPart_000_00BF_01BF610E.1038FD70--\r\n";

// Each attachment part starts with a line break and a delimiter, and gives the file's base name,
// without its folder, as both name and filename.
std::string PartHeader(const std::string& name) {
    return "\r\n------=_NextPart_000_00BF_01BF610E.1038FD70\r\n"
           "Content-Type: application/octet-stream;\r\n\tname=\"" +
           name +
           "\"\r\nContent-Transfer-Encoding: base64\r\nContent-Disposition: attachment;\r\n"
           "\tfilename=\"" +
           name + "\"\r\n\r\n";
}

// Bare LF line ends in the body become CRLF, existing CRLF is kept, and a last line without an end
// gets none added.
TEST_F(Compose, PlainMessageHeadersInOrder) {
    Message m(dir.Write("body.txt", "line one\nline two\r\nlast"));
    m.To = {"a@x", "b@x", nullptr};
    m.Tags = {"X-Tag: value", nullptr};
    m.Data.AuthType = "LOGIN";
    m.Data.ReplyTo = "r@x";
    m.Data.Sender = "s@x";
    // Reply-To and Sender come before To, tags follow To, and X-Auth follows X-Mailer only when an
    // auth type is set.
    EXPECT_EQ(Run(m),
              "From: me@x\r\nFrom-Addr: me@x\r\nSubject: Hello\r\nReply-To: r@x\r\nSender: s@x\r\n"
              "To: a@x,b@x\r\nX-Tag: value\r\nMIME-Version: 1.0\r\nX-Mailer: \r\n"
              "X-Auth: LOGIN\r\nDate: D\r\n\r\nline one\r\nline two\r\nlast");
}

// The extended From replaces the From text, while From-Addr keeps the plain address. Tags keep
// their order between To and Cc.
TEST_F(Compose, ExtendedFromCcAndErrorsTo) {
    Message m(dir.Write("body.txt", "b\n"));
    m.Data.FromExt = "Me <me@x>";
    m.Data.ErrorsTo = "e@x";
    m.Cc = {"c1@x", "c2@x", nullptr};
    m.Tags = {"X-One: 1", "X-Two: 2", nullptr};
    EXPECT_EQ(Run(m),
              "From: Me <me@x>\r\nFrom-Addr: me@x\r\nSubject: Hello\r\nErrors-To: e@x\r\n"
              "To: to1@x\r\nX-One: 1\r\nX-Two: 2\r\nCc: c1@x,c2@x\r\nMIME-Version: 1.0\r\n"
              "X-Mailer: \r\nDate: D\r\n\r\nb\r\n");
}

const std::string kHeaders = "From: me@x\r\nFrom-Addr: me@x\r\nSubject: Hello\r\nTo: to1@x\r\n"
                             "MIME-Version: 1.0\r\nX-Mailer: \r\nDate: D\r\n";

// The HTML flag alone puts the body into the multipart frame, as its only part.
TEST_F(Compose, HtmlBodyIsOnePartWithClosingDelimiter) {
    Message m(dir.Write("body.htm", "<p>hi</p>\n"));
    m.Data.Flags = MailFlagHtml;
    EXPECT_EQ(Run(m),
              kHeaders + kFrame +
                  "Content-Type: text/html;\r\n\tcharset=\"iso-8859-1\"\r\n"
                  "Content-Transfer-Encoding: 7bit\r\n\r\n<p>hi</p>\r\n" +
                  kClose);
}

// A missing file is left out. An empty file gives a part header and no data. 57 bytes fill exactly
// one 76-character line, and 58 need one more line for the leftover byte.
TEST_F(Compose, AttachmentPartsBySize) {
    std::string sub = dir.File("sub");
    ::mkdir(sub.c_str(), 0700);
    Message m(dir.Write("body.txt", "text\n"));
    std::string empty = dir.Write("sub/empty.bin", "");
    std::string full = dir.Write("sub/full.dat", std::string(57, 'A'));
    std::string more = dir.Write("more", std::string(58, 'A'));
    std::string missing = dir.File("missing.bin");
    m.Attachments = {missing.c_str(), empty.c_str(), full.c_str(), more.c_str(), nullptr};
    // 19 groups of four characters make the 76-character line that encodes 57 'A' bytes.
    std::string line76;
    for (int i = 0; i < 19; ++i)
        line76 += "QUFB";
    EXPECT_EQ(Run(m),
              kHeaders + kFrame +
                  "Content-Type: text/plain;\r\n\tcharset=\"iso-8859-1\"\r\n"
                  "Content-Transfer-Encoding: 7bit\r\n\r\ntext\r\n" +
                  PartHeader("empty.bin") + PartHeader("full.dat") + line76 + "\r\n" +
                  PartHeader("more") + line76 + "\r\nQQ==\r\n" + kClose);
}

// Even when every attachment is left out, the message keeps its multipart frame with the text part
// and the closing delimiter.
TEST_F(Compose, OnlyMissingAttachmentsLeaveTheTextPart) {
    Message m(dir.Write("body.txt", "text\n"));
    m.Attachments = {"/nonexistent/a.bin", nullptr};
    std::string text = Run(m);
    EXPECT_NE(text.find("text/plain"), std::string::npos);
    EXPECT_EQ(text.find("application/octet-stream"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - kClose.size()), kClose);
}

TEST_F(Compose, Failures) {
    Message m(dir.File("no-body.txt"));
    std::string path = dir.File("message");
    // The body is opened before anything else fails, and the error report keeps the body's path
    // for FormatMailError to show afterwards.
    EXPECT_EQ(ComposeMessage(path.c_str(), m.Ready()), kMailFileOpen);
    char report[512];
    FormatMailError(kMailFileOpen, report, sizeof report);
    EXPECT_NE(std::string(report).find(dir.File("no-body.txt")), std::string::npos);
    // A message file in a folder that does not exist, or one with an empty name, cannot be
    // created.
    EXPECT_EQ(ComposeMessage(dir.File("no/such/dir").c_str(), m.Ready()), kMailFileCreate);
    EXPECT_EQ(ComposeMessage("", m.Ready()), kMailFileCreate);
}

// Only a regular file is read: a folder holds no text, a FIFO without a
// writer would block the open, a device may never end. As a body each is a
// file that cannot be opened, as an attachment it is left out.
TEST_F(Compose, OnlyRegularFilesAreRead) {
    std::string folder = dir.File("folder");
    ::mkdir(folder.c_str(), 0700);
    std::string fifo = dir.File("fifo");
    ::mkfifo(fifo.c_str(), 0600);
    std::string path = dir.File("message");
    for (const std::string& special :
         {folder, fifo, std::string("/dev/zero"), std::string("/dev/null")}) {
        SCOPED_TRACE(special);
        Message asBody(special);
        // Used as the body, each special file gives the open error.
        EXPECT_EQ(ComposeMessage(path.c_str(), asBody.Ready()), kMailFileOpen);
        Message m(dir.Write("body.txt", "text\n"));
        m.Attachments = {special.c_str(), nullptr};
        // Used as an attachment, it is dropped and the message is still composed.
        EXPECT_EQ(Run(m).find("application/octet-stream"), std::string::npos);
    }
}

// Header lines that fit stay as they are, however long; one character more
// and the line is folded, at commas between addresses and at blanks in a
// subject, into lines a reader unfolds back to the text given.
TEST_F(Compose, HeaderLinesFoldOnlyWhenTooLong) {
    // 998 fits exactly, 999 is one over, and 3000 needs many folds.
    for (size_t length : {998u, 999u, 3000u}) {
        SCOPED_TRACE(length);
        std::string to = "To: ";
        std::vector<std::string> addresses;
        // Addresses are added while the line is more than 30 short of the length. The last
        // address, padded with 'p', then makes it exact: the comma, length − size − 3 letters and
        // "@x" add up to the target.
        while (to.size() + 30 < length) {
            addresses.push_back("rcpt" + std::to_string(addresses.size()) + "@x.test");
            to += (addresses.size() > 1 ? "," : "") + addresses.back();
        }
        addresses.push_back(std::string(length - to.size() - 3, 'p') + "@x");
        to += "," + addresses.back();
        std::string subject = "Subject: ";
        while (subject.size() < length)
            subject += "word ";
        // The subject line is cut to exactly the length; subjectText drops the 9 characters of
        // "Subject: ".
        subject.resize(length);
        std::string subjectText = subject.substr(9);

        Message m(dir.Write("body.txt", "b\n"));
        m.To.clear();
        for (const std::string& a : addresses)
            m.To.push_back(a.c_str());
        m.To.push_back(nullptr);
        m.Data.Subject = subjectText.c_str();
        std::string text = Run(m);
        // The header block, up to and including the line break of its last line.
        std::string head = text.substr(0, text.find("\r\n\r\n") + 2);
        size_t longest = 0;
        // Each line's length is measured without its CRLF.
        for (size_t at = 0, end; (end = head.find("\r\n", at)) != std::string::npos; at = end + 2)
            longest = std::max(longest, end - at);
        if (length <= 998) {
            // Both the To and Subject lines are exactly this long, so the longest line equals the
            // length only if neither was folded.
            EXPECT_EQ(longest, length);
        } else {
            EXPECT_LE(longest, 78u);
        }
        // Unfolded: the subject's breaks were put before its own blanks; the
        // addresses got a blank after their comma.
        std::string unfolded = std::regex_replace(head, std::regex(",\r\n "), ",");
        unfolded = std::regex_replace(unfolded, std::regex("\r\n "), " ");
        EXPECT_NE(unfolded.find("\r\n" + subject + "\r\n"), std::string::npos);
        EXPECT_NE(unfolded.find("\r\n" + to + "\r\n"), std::string::npos);
    }
}

TEST(MailDate, ZoneTexts) {
    const struct {
        const char *tz, *zone;
    } cases[] = {
        {"UTC0", " +0000"},
        {"XXX3:30", " -0330"},  // 3 hours 30 west of UTC
        {"XXX-0:30", " +0030"}, // less than an hour east
        {"XXX0:30", " -0030"},  // less than an hour west keeps its minus
        {"XXX-5:45", " +0545"},
    };
    for (const auto& c : cases) {
        setenv("TZ", c.tz, 1);
        tzset();
        char date[256];
        // Room for 255 characters is given in the 256-byte buffer.
        FormatMailDate(date, 255);
        std::string text = date;
        ASSERT_GE(text.size(), 6u);
        EXPECT_EQ(text.substr(text.size() - 6), c.zone) << c.tz << ": " << text;
        EXPECT_TRUE(std::regex_match(
            text,
            std::regex("(Mon|Tue|Wed|Thu|Fri|Sat|Sun), [0-9]{2} "
                       "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [0-9]{4} "
                       "[0-9]{2}:[0-9]{2}:[0-9]{2} [-+][0-9]{4}")))
            << text;
    }
    // The zone is reset to UTC so later tests see +0000.
    setenv("TZ", "UTC0", 1);
    tzset();
}

TEST(TempFileName, OwnerOnlyFileWithThePrefix) {
    TempDir dir;
    setenv("TMPDIR", dir.Path().c_str(), 1);
    char path[kTempPathSize];
    MakeTempFileName(path);
    std::string name = path;
    // The name must start with the TMPDIR folder followed by "/crvx".
    EXPECT_EQ(name.rfind(dir.Path() + "/crvx", 0), 0u) << name;
    struct stat info;
    ASSERT_EQ(::stat(path, &info), 0);
    // The file already exists, empty and readable and writable by its owner only.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 0);
    // A folder name too long for the path buffer gives no name at all.
    setenv("TMPDIR", (dir.Path() + "/" + std::string(300, 'd')).c_str(), 1);
    MakeTempFileName(path);
    EXPECT_STREQ(path, "");
    // TMPDIR is removed so later tests use the default folder.
    unsetenv("TMPDIR");
}

} // namespace
