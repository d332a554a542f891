#include "fetcher/fetchoptions.h"
#include "fetcher/ftpaddress.h"
#include "fetcher/ftpsession.h"
#include "fetcher/output.h"
#include "fetcher/roads.h"

int RunFtpRoad(const FetchOptions& options, FtpSession& session) {
    if (options.proxyAddress != nullptr) {
        WriteOut(" FTP Proxy support not included in this version. Sorry !\n\r");
        return 101;
    }
    const char* user = options.user != nullptr ? options.user : "anonymous";
    const char* password = options.user != nullptr ? options.password : AnonymousPassword;
    // A URL that cannot name an FTP site is refused before any connection.
    if (!FtpRequestUsable(options) || !session.Connect(options.host)) {
        WriteOut(" Error connecting to FTP site\n\r");
        return 102;
    }
    if (!session.SetMode(options.passive)) {
        WriteOut(" Error setting FTP options\n\r");
        return 103;
    }
    if (!session.Login(user, password)) {
        WriteOut(" Error during FTP login\n\r");
        return 104;
    }
    WriteOut("\nFTP Download of ");
    WriteOut(options.localName);
    WriteOut(" : ");
    if (!session.Retrieve(options.path, options.localName)) {
        WriteOut("Error getting FTP file\n\t");
        return 105;
    }
    WriteOut("##########");
    session.Quit();
    return 0;
}
