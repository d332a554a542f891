#include "fetcher/fetcherrors.h"
#include "fetcher/fetchoptions.h"
#include "fetcher/ftpaddress.h"
#include "fetcher/ftpsession.h"
#include "fetcher/output.h"
#include "fetcher/roads.h"

namespace {

// The road's failures write their text and end the run with their code.
int Fail(const FetchError& error) {
    WriteOut(error.text);
    return error.code;
}

} // namespace

int RunFtpRoad(const FetchOptions& options, FtpSession& session) {
    if (options.proxyAddress != nullptr)
        return Fail(FetchErrors::kFtpProxy);
    const char* user = options.user != nullptr ? options.user : "anonymous";
    const char* password = options.user != nullptr ? options.password : AnonymousPassword;
    // A URL that cannot name an FTP site is refused before any connection.
    if (!FtpRequestUsable(options) || !session.Connect(options.host))
        return Fail(FetchErrors::kFtpConnect);
    if (!session.SetMode(options.passive))
        return Fail(FetchErrors::kFtpOptions);
    if (!session.Login(user, password))
        return Fail(FetchErrors::kFtpLogin);
    WriteOut("\nFTP Download of ");
    WriteOut(options.localName);
    WriteOut(" : ");
    if (!session.Retrieve(options.path, options.localName))
        return Fail(FetchErrors::kFtpGet);
    WriteOut("##########");
    session.Quit();
    return 0;
}
