#pragma once
// The file name parameters of an attachment part. A name of printable ASCII
// goes quoted, its quotes and backslashes escaped; any other name (bytes
// beyond ASCII, line breaks, other control characters, or text a reader
// would take for an encoded word) is encoded, so that no byte of it can end
// the parameter or the header line and it reads back as given.

#include <string>

// For Content-Type: `name="..."`, an encoded name as RFC 2047 words inside
// the quotes, where readers without RFC 2231 look for it.
std::string NameParameter(const std::string& name);
// For Content-Disposition: `filename="..."`, an encoded name as RFC 2231
// `filename*=charset''...`, continued over several lines when long.
std::string FileNameParameter(const std::string& name);
