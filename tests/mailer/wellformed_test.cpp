// Unusual but legal input through corvix to the real SMTP server: every
// delivered message is parsed with Python's mail parser and compared with
// what was sent (mail_check.py).
#include "corvixrun.h"
#include "smtppeer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace {

struct Attached {
    std::string name; // base name in the test's folder; a path as given when absolute
    std::string data;
    enum Kind { kFile, kFifo, kDevice } kind = kFile;
};

struct Case {
    const char* title;
    std::string subject;
    std::string body;
    std::string charset; // the text's label; empty for none
    std::vector<Attached> attachments;
    int to = 1, cc = 0; // how many generated addresses
    enum BodyKind { kFile, kFifo, kDevice } bodyKind = kFile;
    bool html = false;
    int status = 0;
    std::vector<std::string> extra = {};
    // Further headers that must arrive, with their decoded values; "From"
    // stands for the display name and address of the From header.
    std::vector<std::pair<std::string, std::string>> headers = {};
};

// 22 characters each.
std::string Address(const char* list, int n) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%02d@example.invalid", list, n);
    return text;
}

std::string Words(size_t length) {
    std::string text;
    for (int n = 0; text.size() < length; ++n)
        text += (n % 7 == 0 ? "Report " : "on host-") + std::to_string(n) + " ";
    return text.substr(0, length);
}

const std::string kUtf8Text = "Gr\u00FC\u00DFe aus K\u00F6ln \u2014 \u2713 \U0001F4E7 \u65E5\u672C";
const std::string kLatin1Word = "Gr\xFC\xDF\x65"; // the same greeting in Latin-1
const std::string kLatin1Text = kLatin1Word + "\n";
const std::string kNulText("a\0b\nsecond\0line\n\0\n", 18);
const std::string kUtf16Text("\xFF\xFEG\0r\0\xFC\0\xDF\0\x65\0\n\0", 14);
const char* const kLatin1 = "iso-8859-1";
const std::string kLongLines = std::string(999, 'a') + "\n" + std::string(5000, 'b') + "\n." +
                               std::string(1500, 'c') + " \n \t\n";
const std::string kBoundaryLine = "------=_NextPart_000_00BF_01BF610E.1038FD70";

std::string Binary() {
    std::string data;
    for (int i = 0; i < 3000; ++i)
        data.push_back(char((i * 167) ^ (i >> 3)));
    return data;
}

const Case kCases[] = {
    {"many destinations", "Report", "body\n", kLatin1, {{"a.txt", "attached\n"}}, 45, 3},
    {"long subject", Words(1100), "body\n", kLatin1, {{"a.txt", "x"}}},
    {"long subject without blanks", std::string(1100, 's'), "body\n", "", {}},
    {"subject with a line break", "first\nX-Injected: yes", "body\n", "", {}},
    {"FIFO as body", "s", "", "", {}, 1, 0, Case::kFifo, false, 305},
    {"device as body", "s", "", "", {}, 1, 0, Case::kDevice, false, 305},
    {"FIFO and device as attachments",
     "s",
     "body\n",
     kLatin1,
     {{"fifo", "", Attached::kFifo}, {"/dev/zero", "", Attached::kDevice}, {"b.bin", "\x01\x02"}}},
    {"NUL bytes in the body", "s", kNulText, kLatin1, {}},
    {"UTF-16 body", "s", kUtf16Text, kLatin1, {{"c.txt", "c"}}},
    {"hostile file names",
     "s",
     "body\n",
     kLatin1,
     {{"we\"ird\nX-Injected: yes", "one"},
      {"back\\slash \"quoted\".txt", "two"},
      {"Gr\u00FC\u00DFe.txt", "3"},
      {kLatin1Word + ".txt", "4"},
      {"tab\tand\rreturn", "5"},
      {std::string(200, 'n') + "\xC3\xA9", "6"}}},
    {"UTF-8 body and subject", kUtf8Text, kUtf8Text + "\nline two\n", "utf-8", {}},
    {"UTF-8 HTML body, long UTF-8 subject",
     kUtf8Text + " " + Words(300) + kUtf8Text,
     "<p>" + kUtf8Text + "</p>\n",
     "utf-8",
     {{"d.txt", "d"}},
     1,
     0,
     Case::kFile,
     true},
    {"Latin-1 body", "s", kLatin1Text, kLatin1, {{"e.txt", "e"}}},
    {"Latin-1 body without a MIME frame", "s", kLatin1Text, kLatin1, {}},
    {"lines over 998 characters", "s", kLongLines, kLatin1, {}},
    {"lines over 998 characters with an attachment", "s", kLongLines, kLatin1, {{"f.txt", "f"}}},
    {"lone carriage return and NUL", "s", "x\ry\n\0z\r\n\r", kLatin1, {{"g.txt", "g"}}},
    {"binary body", "s", Binary(), kLatin1, {{"h.bin", Binary()}}},
    {"body holding the boundary",
     "s",
     kBoundaryLine + "--\n" + kBoundaryLine + "_1\n" + kBoundaryLine + "_20\nrest\n",
     kLatin1,
     {{"i.txt", "i"}}},
    {"200 recipients", "s", "body\n", "", {}, 150, 50},
    {"subject that reads like an encoded word", "=?utf-8?B?SGk=?= and ?= plain", "b\n", "", {}},
    {"display name beyond ASCII",
     "s",
     "b\n",
     "",
     {},
     1,
     0,
     Case::kFile,
     false,
     0,
     {"-F", "J\u00F6rg M\u00FCller <a@example.test>"},
     {{"From", "J\u00F6rg M\u00FCller"}}},
    {"quoted display name beyond ASCII",
     "s",
     "b\n",
     "",
     {},
     1,
     0,
     Case::kFile,
     false,
     0,
     {"-F", "\"M\u00FCller, J\u00F6rg\" <a@example.test>"},
     {{"From", "M\u00FCller, J\u00F6rg"}}},
    {"address headers with display names beyond ASCII",
     "s",
     "b\n",
     "",
     {},
     1,
     0,
     Case::kFile,
     false,
     0,
     {"-R",
      "J\u00F6rg M\u00FCller <r@example.test>",
      "-E",
      "\"B\u00FCro, K\u00F6ln\" <e@example.test>",
      "-S",
      "=?utf-8?Q?x?= <s@example.test>"},
     {{"Reply-To", "J\u00F6rg M\u00FCller <r@example.test>"},
      {"Errors-To", "B\u00FCro, K\u00F6ln <e@example.test>"},
      {"Sender", "=?utf-8?Q?x?= <s@example.test>"}}},
    {"tag with a line break, tag without blanks over 998 characters",
     "s",
     "b\n",
     kLatin1,
     {{"j.txt", "j"}},
     1,
     0,
     Case::kFile,
     false,
     0,
     {"-t", "X-Note: a\nBcc: evil@example.test", "-t", "X-Long: " + std::string(1100, 'x')},
     {{"X-Note", "a\nBcc: evil@example.test"}, {"X-Long", std::string(1100, 'x')}}},
    {"auth type with a line break",
     "s",
     "b\n",
     "",
     {},
     1,
     0,
     Case::kFile,
     false,
     0,
     {"-h", "none\r\nBcc: evil@example.test"},
     {{"X-Auth", "none\r\nBcc: evil@example.test"}}},
};

class WellFormed : public ::testing::Test {
  protected:
    WellFormed() : peer(spool.Path(), "alice", "s3cret") {}

    std::string BodyPath(const Case& c) {
        if (c.bodyKind == Case::kDevice)
            return "/dev/zero";
        if (c.bodyKind == Case::kFifo) {
            std::string path = dir.File("body.fifo");
            ::mkfifo(path.c_str(), 0600);
            return path;
        }
        return dir.Write("body.txt", c.body);
    }
    std::string AttachmentPath(const Attached& a) {
        if (a.kind == Attached::kDevice)
            return a.name;
        std::string path = dir.File(a.name);
        if (a.kind == Attached::kFifo)
            ::mkfifo(path.c_str(), 0600);
        else
            dir.Write(a.name, a.data);
        return path;
    }
    std::vector<std::string> Args(const Case& c) {
        std::vector<std::string> args{"-b",
                                      BodyPath(c),
                                      "-s",
                                      c.subject,
                                      "-f",
                                      "kv@here",
                                      "-X",
                                      "127.0.0.1",
                                      "-P",
                                      std::to_string(peer.Port())};
        for (int n = 0; n < c.to; ++n)
            args.insert(args.end(), {"-r", Address("rcpt", n)});
        for (int n = 0; n < c.cc; ++n)
            args.insert(args.end(), {"-c", Address("copy", n)});
        for (const Attached& a : c.attachments)
            args.insert(args.end(), {"-a", AttachmentPath(a)});
        if (c.html)
            args.push_back("-H");
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        return args;
    }
    // What the checker compares the delivered message with.
    static void WriteExpected(const Case& c, const TempDir& e) {
        e.Write("subject", c.subject);
        std::string to, cc;
        for (int n = 0; n < c.to; ++n)
            to += Address("rcpt", n) + "\n";
        for (int n = 0; n < c.cc; ++n)
            cc += Address("copy", n) + "\n";
        e.Write("to", to);
        e.Write("cc", cc);
        e.Write("body", c.body);
        e.Write("type", c.html ? "text/html" : "text/plain");
        e.Write("charset", c.charset);
        if (c.html || !c.attachments.empty())
            e.Write("multipart", "");
        int n = 0;
        for (const auto& [name, value] : c.headers) {
            if (name == "From") {
                e.Write("from.name", value);
                e.Write("from.addr", "a@example.test");
                continue;
            }
            e.Write("header." + std::to_string(n) + ".name", name);
            e.Write("header." + std::to_string(n++) + ".value", value);
        }
        n = 0;
        for (const Attached& a : c.attachments) {
            if (a.kind != Attached::kFile)
                continue;
            e.Write("att." + std::to_string(n) + ".name", a.name);
            e.Write("att." + std::to_string(n++) + ".data", a.data);
        }
    }

    TempDir spool, messages;
    SmtpPeer peer;
    TempDir dir;
};

TEST_F(WellFormed, UnusualInputArrivesWhole) {
    std::string check = std::string(KV_SOURCE_DIR) + "/tests/mailer/mail_check.py";
    int delivered = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.title);
        CorvixOptions options;
        options.Environment["TMPDIR"] = messages.Path();
        options.TimeLimit = 30;
        options.FileSizeLimit = 64 << 20;
        CorvixResult r = RunCorvix(Args(c), options);
        EXPECT_NE(r.Status, kTimedOut) << "corvix hung";
        EXPECT_EQ(r.Status, c.status) << r.Err;
        EXPECT_LT(r.Seconds, 20.0);
        if (c.status != 0) {
            EXPECT_EQ(peer.MessageCount(), delivered) << "nothing is sent after a refusal";
        }
        if (r.Status != 0 || c.status != 0)
            continue;
        ReceivedMail mail;
        if (!peer.Message(delivered + 1, &mail)) {
            ADD_FAILURE() << "no message arrived";
            continue;
        }
        ++delivered;
        TempDir sent;
        WriteExpected(c, sent);
        std::string eml = sent.Write("message.eml", mail.Data);
        std::string command = "/usr/bin/python3 " + check + " " + eml + " " + sent.Path() + " > " +
                              sent.File("faults.txt") + " 2>&1";
        int rc = std::system(command.c_str());
        EXPECT_EQ(ReadWholeFile(sent.File("faults.txt")), "");
        EXPECT_EQ(rc, 0);
    }
}

} // namespace
