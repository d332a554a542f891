#pragma once
// The limits of one SMTP delivery, read once by whoever starts the send and
// handed down to every step of it.

#include "mailer/netlayer.h"

#include <cstdint>

struct SmtpLimits {
    // Seconds for the connect, each line sent and each reply line.
    int SmtpTimeout = 45;
    // Milliseconds the closing of a session reads what the peer still sends
    // before it gives up on the peer's own close.
    uint64_t CloseDrainMs = kNetCloseDrainMs;
};
