// The SMTP session in process, where the time-out can be shortened.
#include "mailer/mailerror.h"
#include "mailer/nettick.h"
#include "mailer/smtpsession.h"

#include "corvixrun.h"
#include "scriptedserver.h"

#include <gtest/gtest.h>

namespace {

class Session : public ::testing::Test {
  protected:
    void SetUp() override {
        body = dir.Write("body.txt", "hi\n");
        data.Size = kMailSendDataVersion;
        data.BodyFile = body.c_str();
        data.Subject = "s";
        data.From = "a@x";
        data.To = to;
        data.Boundary = kMailBoundary;
    }
    // Connects with a time-out of 1 second to a peer that answers HELO by the
    // rule; the introduction must fail with 317. Returns the time it took.
    // The peer never closes: a short drain keeps the close from adding its
    // full length, which is not what these cases measure.
    uint64_t MsUntilHeloFails(ScriptRule rule) {
        const SmtpLimits limits{1, 200};
        Script script;
        script.Rules = {rule};
        ScriptedServer server(script);
        uint64_t start = NetTickMs();
        BufferedSocketPtr connection = SmtpConnect("127.0.0.1", server.Port(), "me", &data, limits);
        uint64_t spent = NetTickMs() - start;
        EXPECT_EQ(connection, nullptr);
        EXPECT_EQ(GetMailError(), kMailSocketTimeout);
        return spent;
    }
    // Sends with the time-out to a peer that plays the script; the send must
    // fail with 317. Returns the time it took, and what the peer saw when asked.
    uint64_t MsUntilTimedOut(int timeout, const Script& script, std::vector<std::string>* seen) {
        SmtpLimits limits;
        limits.SmtpTimeout = timeout;
        ScriptedServer server(script);
        uint64_t start = NetTickMs();
        EXPECT_EQ(SmtpSendMessage("127.0.0.1", server.Port(), "me", &data, limits),
                  kMailSocketTimeout);
        uint64_t spent = NetTickMs() - start;
        if (seen != nullptr)
            *seen = server.Transcript();
        return spent;
    }
    TempDir dir;
    std::string body;
    const char* to[2] = {"b@x", nullptr};
    MailSendData data{};
};

TEST_F(Session, SilentServerEndsWithTheTimeOut) {
    Script script;
    script.Opening = Script::kSilent;
    std::vector<std::string> seen;
    uint64_t spent = MsUntilTimedOut(1, script, &seen);
    EXPECT_GE(spent, 1000u);
    EXPECT_LT(spent, 3000u);
    EXPECT_TRUE(seen.empty()); // no QUIT after a failed greeting
}

// Each line comes well within the time-out, but the reply never ends: the
// whole reply is bounded by the time-out too.
TEST_F(Session, SlowEndlessReplyEndsWithTheTimeOut) {
    uint64_t spent = MsUntilHeloFails({"HELO", "250-x\r\n", ScriptRule::kFlood, 100});
    // The HELO reply and the QUIT reply each get their second, then the close.
    EXPECT_GE(spent, 2000u);
    EXPECT_LT(spent, 9000u);
}

// A reply line that never ends, one byte at a time well within the time-out:
// the line is bounded by the time-out as a whole, not each byte.
TEST_F(Session, TrickledReplyLineEndsWithTheTimeOut) {
    EXPECT_LT(MsUntilHeloFails({"HELO", "250 ", ScriptRule::kTrickle}), 9000u);
}

// A server that goes silent after the end of data holds the sender for the
// reply's time-out; the QUIT that follows waits only briefly, and so does
// the close.
TEST_F(Session, QuitAfterATimeOutWaitsBriefly) {
    Script script;
    script.Rules = {{".", ""}, {"QUIT", ""}};
    uint64_t spent = MsUntilTimedOut(4, script, nullptr);
    EXPECT_GE(spent, 4000u);
    EXPECT_LT(spent, 7800u);
}

TEST_F(Session, ReplyCodesAndClasses) {
    const struct {
        const char* line;
        int code;
        bool continued;
    } cases[] = {
        {"250 ok", 250, false},
        {"250-more", 250, true},
        {"250", 250, false},
        {"2", 2, false},
        {"354-", 354, true},
        {"99999999999999999999 x", 2147483647, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseReplyCode(c.line), c.code) << c.line;
        EXPECT_EQ(IsContinuationLine(c.line), c.continued) << c.line;
    }
    EXPECT_EQ(ParseReplyCode("hello"), kSmtpExchangeFailed);
    EXPECT_EQ(GetMailError(), kMailWrongResponse);
    EXPECT_TRUE(IsReplyInRange(200, 200));
    EXPECT_TRUE(IsReplyInRange(299, 200));
    EXPECT_FALSE(IsReplyInRange(300, 200));
    EXPECT_FALSE(IsReplyInRange(kSmtpExchangeFailed, 200));
}

} // namespace
