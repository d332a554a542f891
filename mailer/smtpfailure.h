#pragma once
#include "mailer/bufferedsocket.h"

// Sends QUIT and closes after a failed step, whose code and info text then
// stay the last error whatever QUIT brings. Returns that code.
int SmtpQuitAfterFailure(BufferedSocketPtr connection, int failure, int timeout);
// Closes inside the data, without its end or QUIT, so that the server drops
// the unfinished message; the failure's code stays the last error.
int SmtpCloseInData(BufferedSocketPtr connection, int failure);
