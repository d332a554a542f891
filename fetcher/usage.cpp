/*
 * Writes the command-line help and the parse error line on standard output, flushing after each so
 * the text is out before the run goes on or exits. In a run, the parse error line is followed by
 * the usage.
 */
#include "fetcher/usage.h"

#include <cstdio>

namespace {
// Printed in order by PrintUsage, each entry as it stands with its own line breaks.
const char* const kUsageLines[] = {
    " Fendle : retrieve a document fromt internet and store it locally \n\n",
    " Syntax : fendle url [-fn localfilename] [-t protocol] [-pa proxyaddr] [-pp proxyport] "
    "[-a user pwd] [-v] [-pasv]\n",
    "   url : location of the document, (ex. : http://localhost/index.html or \n"
    "         ftp://ftp.example.com/ls.txt) \n",
    "   localfilename : local file name (equal to remote if not specified).\n",
    "   protocol : specify the protcol to use. Can be FTP or HTTP.\n",
    "              If not specified, detected from url. Deafult : HTTP\n",
    "   proxyaddr : IP address of the http proxy, if present\n",
    "   proxyport : http proxy port, if not specified 8080 will be assumed\n",
    "   user : username to use (basic clear text authentication)\n",
    "   pwd : password to use (basic clear text authentication)\n",
    "   -pasv : ftp using passive mode\n",
};
} // namespace

void PrintUsage() {
    for (const char* line : kUsageLines)
        std::fputs(line, stdout);
    std::fflush(stdout);
}

void PrintParseError(int code) {
    std::printf("Error parsing parameters. Code = %d\n\n", code);
    std::fflush(stdout);
}
