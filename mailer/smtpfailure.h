#pragma once
#include "mailer/bufferedsocket.h"

// Sends QUIT and closes after a failed step, whose code and info text then
// stay the last error whatever QUIT brings. Returns that code.
int SmtpQuitAfterFailure(BufferedSocket* connection, int failure);
