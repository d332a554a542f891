#pragma once
// The installation's own values of the window texts that name the maker and
// the service: its home page and support address, the notice line, the credit
// line and the two query addresses of the patch-information service. A copy
// of the console can still be rebranded at run time with "custom.dat".

namespace UiDefaults {

constexpr const char* HomePageAddress = "https://www.korvane.example/";
constexpr const char* SupportMailAddress = "support@korvane.example";
constexpr const char* ServiceQueryUrl =
    "https://service.korvane.example/client_access/client_qry.asp?";
// Local mode ("/l") talks to a test server on this machine.
constexpr const char* TestQueryUrl = "http://127.0.0.1:8080/client_access/client_qry.asp?";
constexpr const char* NoticeText = "(c) Korvane Software. All rights reserved.";
constexpr const char* WebSiteText = "www.korvane.example";
constexpr const char* MailText = "info@korvane.example";
constexpr const char* LibraryCreditText =
    "The agent reads and writes XML with the libxml2 library.";

} // namespace UiDefaults
