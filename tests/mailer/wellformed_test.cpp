// Hostile values and unusual bodies through corvix. Each case goes to two
// recording peers (one that announces 8BITMIME, one that does not), whose
// transcripts must hold exactly the commands asked for, and to the real
// servers: aiosmtpd, and postfix where the case concerns delivery. Every
// delivered message is parsed strictly with Python's mail parser and
// compared with what was sent (mail_check.py).
#include "corvixrun.h"
#include "mailer/mailerror.h"
#include "postfixpeer.h"
#include "scriptedserver.h"
#include "smtppeer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>

namespace {

// A kFile attachment is written with data into the test's folder. A kFifo attachment is a named
// pipe there with no writer, and a kDevice attachment uses name as the path itself.
struct Attached {
    std::string name; // base name in the test's folder; a path as given when absolute
    std::string data;
    enum Kind { kFile, kFifo, kDevice } kind = kFile;
};

// The body goes as 8-bit data where 8BITMIME is announced (else encoded).
constexpr unsigned kEightBit = 1;
// The case concerns delivery: postfix takes the message too.
constexpr unsigned kPostfix = 2;

// kCases fills Case by position, so the order of the fields is the order the cases list them in.
// status is corvix's expected exit code, and extra is appended to the arguments as given.
struct Case {
    const char* title;
    std::string subject;
    std::string body;
    std::string charset; // the text's label; empty for none
    unsigned flags;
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
    // Every seventh word is "Report n" and the others "on host-n", cut to exactly length.
    // Words(20) gives "Report 0 on host-1 o": the first word is 9 characters, the second 10 more,
    // then the third is cut to one.
    for (int n = 0; text.size() < length; ++n)
        text += (n % 7 == 0 ? "Report " : "on host-") + std::to_string(n) + " ";
    return text.substr(0, length);
}

const std::string kUtf8Text = "Gr\u00FC\u00DFe aus K\u00F6ln \u2014 \u2713 \U0001F4E7 \u65E5\u672C";
const std::string kLatin1Word = "Gr\xFC\xDF\x65"; // the same greeting in Latin-1
const std::string kLatin1Text = kLatin1Word + "\n";
// The explicit length of 18 keeps the NUL bytes, because building from a plain C string would stop
// at the first one.
const std::string kNulText("a\0b\nsecond\0line\n\0\n", 18);
// The explicit length of 14 keeps the zero bytes in the string.
const std::string kUtf16Text("\xFF\xFEG\0r\0\xFC\0\xDF\0\x65\0\n\0", 14);
const char* const kLatin1 = "iso-8859-1";
// This text holds a line of 999 characters, one of 5000, and a line starting with "." that must be
// dot-stuffed on the wire. It also holds a line ending in a blank and a line of only a blank and a
// tab.
const std::string kLongLines = std::string(999, 'a') + "\n" + std::string(5000, 'b') + "\n." +
                               std::string(1500, 'c') + " \n \t\n";
// The "body holding the boundary" case follows this line with "--", "_1" and "_20", so the body
// carries lines that look like MIME boundaries.
const std::string kBoundaryLine = "------=_NextPart_000_00BF_01BF610E.1038FD70";

std::string Binary() {
    std::string data;
    // Gives a fixed 3000-byte sequence, the same on every run, starting with a NUL at i = 0.
    for (int i = 0; i < 3000; ++i)
        data.push_back(char((i * 167) ^ (i >> 3)));
    return data;
}

// The FIFO and device bodies expect kMailFileOpen, and neither a peer nor postfix should receive a
// message for them.
const Case kCases[] = {
    {"many destinations", "Report", "body\n", kLatin1, 0, {{"a.txt", "attached\n"}}, 45, 3},
    {"long subject", Words(1100), "body\n", kLatin1, 0, {{"a.txt", "x"}}},
    {"long subject without blanks", std::string(1100, 's'), "body\n", "", 0, {}},
    {"subject with a line break", "first\nX-Injected: yes", "body\n", "", 0, {}},
    {"FIFO as body", "s", "", "", 0, {}, 1, 0, Case::kFifo, false, kMailFileOpen},
    {"device as body", "s", "", "", 0, {}, 1, 0, Case::kDevice, false, kMailFileOpen},
    {"FIFO and device as attachments",
     "s",
     "body\n",
     kLatin1,
     0,
     {{"fifo", "", Attached::kFifo}, {"/dev/zero", "", Attached::kDevice}, {"b.bin", "\x01\x02"}}},
    {"NUL bytes in the body", "s", kNulText, kLatin1, kPostfix, {}},
    {"UTF-16 body", "s", kUtf16Text, kLatin1, kPostfix, {{"c.txt", "c"}}},
    {"hostile file names",
     "s",
     "body\n",
     kLatin1,
     0,
     {{"we\"ird\nX-Injected: yes", "one"},
      {"back\\slash \"quoted\".txt", "two"},
      {"Gr\u00FC\u00DFe.txt", "3"},
      {kLatin1Word + ".txt", "4"},
      {"tab\tand\rreturn", "5"},
      {std::string(200, 'n') + "\xC3\xA9", "6"},
      {"=?utf-8?B?SGk=?= and ?=.txt", "7"}}},
    {"UTF-8 body and subject",
     kUtf8Text,
     kUtf8Text + "\nline two\n",
     "utf-8",
     kEightBit | kPostfix,
     {}},
    {"UTF-8 HTML body, long UTF-8 subject",
     kUtf8Text + " " + Words(300) + kUtf8Text,
     "<p>" + kUtf8Text + "</p>\n",
     "utf-8",
     kEightBit,
     {{"d.txt", "d"}},
     1,
     0,
     Case::kFile,
     true},
    {"Latin-1 body", "s", kLatin1Text, kLatin1, kEightBit | kPostfix, {{"e.txt", "e"}}},
    {"Latin-1 body without a MIME frame", "s", kLatin1Text, kLatin1, kEightBit, {}},
    {"lines over 998 characters", "s", kLongLines, kLatin1, kPostfix, {}},
    {"lines over 998 characters with an attachment",
     "s",
     kLongLines,
     kLatin1,
     kPostfix,
     {{"f.txt", "f"}}},
    {"lone carriage return and NUL", "s", "x\ry\n\0z\r\n\r", kLatin1, kPostfix, {{"g.txt", "g"}}},
    {"lone carriage return in UTF-8", "s", "x\ry \u00FC\nend", "utf-8", kPostfix, {}},
    {"binary body", "s", Binary(), kLatin1, kPostfix, {{"h.bin", Binary()}}},
    {"body holding the boundary",
     "s",
     kBoundaryLine + "--\n" + kBoundaryLine + "_1\n" + kBoundaryLine + "_20\nrest\n",
     kLatin1,
     kPostfix,
     {{"i.txt", "i"}}},
    {"200 recipients", "s", "body\n", "", 0, {}, 150, 50},
    {"subject that reads like an encoded word", "=?utf-8?B?SGk=?= and ?= plain", "b\n", "", 0, {}},
    {"display name beyond ASCII",
     "s",
     "b\n",
     "",
     0,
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
     0,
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
     0,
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
     0,
     {{"j.txt", "j"}},
     1,
     0,
     Case::kFile,
     false,
     0,
     {"-t", "X-Note: a\nBcc: evil@example.test", "-t", "X-Long: " + std::string(1100, 'x')},
     {{"X-Note", "a\nBcc: evil@example.test"}, {"X-Long", std::string(1100, 'x')}}},
    {"tag whose long name leaves little room for words",
     "s",
     "b\n",
     "",
     0,
     {},
     1,
     0,
     Case::kFile,
     false,
     0,
     {"-t", std::string(54, 'N') + ": " + kLatin1Word + " " + kLatin1Word},
     {{std::string(54, 'N'), "Gr\u00FC\u00DFe Gr\u00FC\u00DFe"}}},
    {"auth type with a line break",
     "s",
     "b\n",
     "",
     0,
     {},
     1,
     0,
     Case::kFile,
     false,
     0,
     {"-h", "none\r\nBcc: evil@example.test"},
     {{"X-Auth", "none\r\nBcc: evil@example.test"}}},
};

using Lines = std::vector<std::string>;

// The recipients in the order they must be sent to: To, then Cc.
Lines Recipients(const Case& c) {
    Lines all;
    // To addresses are named "rcpt" and Cc addresses "copy"; Args relies on that prefix to pick -r
    // or -c.
    for (int n = 0; n < c.to; ++n)
        all.push_back(Address("rcpt", n));
    for (int n = 0; n < c.cc; ++n)
        all.push_back(Address("copy", n));
    return all;
}

// The commands a peer must see: EHLO where 8BITMIME or authentication can
// matter, each recipient once, and after a refused body no transaction.
Lines Commands(const Case& c, bool announced) {
    bool auth = std::find(c.extra.begin(), c.extra.end(), "-h") != c.extra.end();
    // EHLO is expected where the case asks for 8-bit data or passes -h, and HELO otherwise.
    Lines commands{(c.flags & kEightBit) || auth ? "EHLO me" : "HELO me"};
    // After a refused body only the greeting command and QUIT may appear, with no MAIL, RCPT or
    // DATA.
    if (c.status == 0) {
        // BODY=8BITMIME is expected only when the peer announced 8BITMIME and the case is flagged
        // kEightBit.
        bool eightBit = announced && (c.flags & kEightBit);
        commands.push_back(std::string("MAIL FROM:<kv@here>") + (eightBit ? " BODY=8BITMIME" : ""));
        for (const std::string& to : Recipients(c))
            commands.push_back("RCPT TO:<" + to + ">");
        commands.push_back("DATA");
    }
    commands.push_back("QUIT");
    return commands;
}

// What a data line may not hold on the wire: more than 998 characters, a
// carriage return or line feed alone, a NUL, 8-bit data not declared.
std::string DataLineFault(const std::string& line, bool eightBit) {
    // Transcript lines are already split at CR LF, so the 998 limit counts without the line end,
    // and any CR or LF left in a line is a lone one.
    if (line.size() > 998)
        return "line of " + std::to_string(line.size()) + " characters";
    for (unsigned char c : line)
        if (c == '\r' || c == '\n' || c == '\0' || (c > 0x7F && !eightBit))
            return "byte " + std::to_string(c) + " in: " + line.substr(0, 60);
    return "";
}

class WellFormed : public ::testing::Test {
  protected:
    // spool is declared before peer, so its folder exists when the SMTP peer starts with its path.
    WellFormed() : peer(spool.Path(), "alice", "s3cret") {}

    std::string BodyPath(const Case& c) {
        if (c.bodyKind == Case::kDevice)
            return "/dev/zero";
        if (c.bodyKind == Case::kFifo) {
            // A FIFO with no writer is given as the body; corvix must refuse it with kMailFileOpen
            // instead of waiting on it.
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
        // A FIFO attachment is created empty with no writer; its data is never used.
        if (a.kind == Attached::kFifo)
            ::mkfifo(path.c_str(), 0600);
        else
            dir.Write(a.name, a.data);
        return path;
    }
    std::vector<std::string> Args(const Case& c, int port) {
        std::vector<std::string> args{"-b",
                                      BodyPath(c),
                                      "-s",
                                      c.subject,
                                      "-f",
                                      "kv@here",
                                      "-X",
                                      "127.0.0.1",
                                      "-P",
                                      std::to_string(port),
                                      "-D",
                                      "me"};
        for (const std::string& to : Recipients(c))
            args.insert(args.end(), {to.rfind("rcpt", 0) == 0 ? "-r" : "-c", to});
        for (const Attached& a : c.attachments)
            args.insert(args.end(), {"-a", AttachmentPath(a)});
        if (c.html)
            args.push_back("-H");
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        return args;
    }
    CorvixResult Send(const Case& c, int port) {
        CorvixOptions options;
        // TMPDIR points corvix's temporary files into messages, a folder of the fixture's own.
        options.Environment["TMPDIR"] = messages.Path();
        options.TimeLimit = 30;
        // 64 << 20 is a 64 MiB file size limit and 1L << 30 a 1 GiB memory limit. The 20-second
        // check below stays inside the 30-second time limit.
        options.FileSizeLimit = 64 << 20;
        options.MemoryLimit = 1L << 30;
        CorvixResult r = RunCorvix(Args(c, port), options);
        // kTimedOut as the status means the run hit TimeLimit.
        EXPECT_NE(r.Status, kTimedOut) << "corvix hung";
        EXPECT_EQ(r.Status, c.status) << r.Err;
        EXPECT_LT(r.Seconds, 20.0);
        return r;
    }
    // The commands and data lines a recording peer saw.
    void CheckDialogue(const Case& c, bool announce) {
        SCOPED_TRACE(announce ? "peer announces 8BITMIME" : "peer without 8BITMIME");
        Script script;
        if (announce)
            script.Rules = {{"EHLO", "250-peer\r\n250 8BITMIME\r\n"}};
        ScriptedServer server(script);
        Send(c, server.Port());
        Lines commands, faults;
        // inData runs from DATA to ".", and declared is set once MAIL FROM carried BODY=8BITMIME.
        // inHead runs from DATA to the first empty data line, and labelled is set when that head
        // says 8bit.
        bool inData = false, declared = false, inHead = false, labelled = false;
        for (const std::string& line : server.Transcript()) {
            // Data lines arrive dot-stuffed, so only a lone "." ends the data.
            if (inData && line == ".") {
                inData = false;
                continue;
            }
            if (inData) {
                std::string fault = DataLineFault(line, declared);
                if (!fault.empty())
                    faults.push_back(fault);
                // The message's own head says that 8-bit data follows.
                inHead = inHead && !line.empty();
                labelled = labelled || (inHead && line == "Content-Transfer-Encoding: 8bit");
                continue;
            }
            commands.push_back(line);
            declared = declared || line.find(" BODY=8BITMIME") != std::string::npos;
            inData = inHead = line == "DATA";
        }
        EXPECT_EQ(commands, Commands(c, announce));
        // The body must be labelled 8bit exactly when the envelope declared it, which is never for
        // a peer without 8BITMIME.
        EXPECT_EQ(labelled, declared);
        EXPECT_EQ(faults, Lines{});
    }
    // What the checker compares a delivered message with.
    std::string WriteExpected(const Case& c, const std::string& data, bool postfix) {
        // Each expected message gets its own TempDir, kept in cases until the fixture goes,
        // because the checker reads them all in one run at the end.
        cases.emplace_back(std::make_unique<TempDir>());
        const TempDir& e = *cases.back();
        e.Write("title", std::string(c.title) + (postfix ? " (postfix)" : ""));
        // The names listed here are the headers postfix adds on delivery, which the checker is
        // told to expect.
        if (postfix)
            e.Write("server-headers", "Return-Path\nDelivered-To\nReceived\n");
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
        // An empty "multipart" file marks that the message must arrive as multipart, which is
        // expected with HTML or any attachment.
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
            // FIFO and device attachments get no expected entry; only regular files are compared
            // by name and data.
            if (a.kind != Attached::kFile)
                continue;
            e.Write("att." + std::to_string(n) + ".name", a.name);
            e.Write("att." + std::to_string(n++) + ".data", a.data);
        }
        // This returns the message file and its folder separated by a blank, one pair per
        // delivered message on the checker's command line.
        return e.Write("message.eml", data) + " " + e.Path();
    }
    // Every delivered message judged in one run of the checker.
    std::string Faults(const std::string& checks) {
        std::string check = std::string(KV_SOURCE_DIR) + "/tests/mailer/mail_check.py";
        std::string out = dir.File("faults.txt");
        // stdout and stderr both go into faults.txt, so the checker's complaints and any crash
        // output end up in the returned text.
        std::string command = "/usr/bin/python3 " + check + checks + " > " + out + " 2>&1";
        int rc = std::system(command.c_str());
        // std::system returns the wait status, so 256 is an exit code of 1. That is taken as a run
        // that wrote its faults, and only other non-zero codes add "checker failed".
        return ReadWholeFile(out) + (rc != 0 && rc != 256 ? "checker failed" : "");
    }

    TempDir spool, messages, dir;
    SmtpPeer peer;
    // postfix is constructed after peer, and both live for the whole test, shared by every case.
    PostfixPeer postfix;
    std::vector<std::unique_ptr<TempDir>> cases;
};

TEST_F(WellFormed, UnusualInputArrivesWhole) {
    std::string checks;
    int delivered = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.title);
        // Each case is first sent to a recording peer without 8BITMIME and then to one that
        // announces it.
        CheckDialogue(c, false);
        CheckDialogue(c, true);
        CorvixResult r = Send(c, peer.Port());
        // The spool must grow by exactly one message for a successful send, and by none for a
        // refused one.
        EXPECT_EQ(peer.MessageCount(), delivered + (r.Status == 0 ? 1 : 0));
        ReceivedMail mail;
        // delivered matches the number of messages in the spool, so the new one is numbered
        // delivered + 1.
        if (r.Status == 0 && peer.Message(delivered + 1, &mail)) {
            ++delivered;
            checks += " " + WriteExpected(c, mail.Data, false);
        }
        // Only cases flagged kPostfix go to postfix, and only a successful send there expects a
        // delivered message.
        if ((c.flags & kPostfix) && Send(c, postfix.Port()).Status == 0) {
            std::string data;
            if (postfix.NextMessage(&data))
                checks += " " + WriteExpected(c, data, true);
            else
                ADD_FAILURE() << "postfix delivered nothing: " << postfix.Log();
        }
    }
    // All delivered messages are judged in one run, and empty output means each matched what was
    // sent.
    EXPECT_EQ(Faults(checks), "");
}

} // namespace
