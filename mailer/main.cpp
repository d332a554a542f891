/*
 * Runs the mailer from the command line: with no arguments it prints usage and returns 99;
 * otherwise it starts the mail library, parses the arguments and sends, writes any failure to
 * stderr, cleans up and maps the result to the exit status.
 */
#include "mailer/mailargs.h"
#include "mailer/mailerror.h"
#include "platform/win/exitstatus.h"

#include <cstdio>

namespace {

int Run(int argc, char** argv) {
    if (argc <= 1) {
        PrintUsage(stderr, argc == 1 ? argv[0] : "");
        return 99;
    }
    const SmtpLimits limits;
    int code = MailLibInit();
    if (code != 0)
        return code;
    int result = ParseArgsAndSend(argc, argv, limits);
    if (result != 0) {
        char report[2048] = {};
        // A report that can't be formatted falls back to the message of the last library error.
        if (FormatMailError(result, report, sizeof report) == 0)
            std::fprintf(stderr, "%s\n", report);
        else
            std::fprintf(stderr, "%s\n", MailErrorMessage(GetMailError()));
    }
    MailLibCleanup();
    return result;
}

} // namespace

int main(int argc, char** argv) {
    int code = Run(argc, argv);
    return ReportExitStatus(code);
}
