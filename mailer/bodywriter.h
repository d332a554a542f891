#pragma once
// Writes the body's text into the message file in its transfer encoding,
// every line ended by carriage return and line feed. The text is the file
// as read in text mode; an encoded body decodes to it with each line feed a
// carriage return and line feed, and nothing added after its last line.

#include "mailer/bodyform.h"

#include <cstdio>

bool WriteBody(FILE* message, int body, TransferEncoding encoding);
