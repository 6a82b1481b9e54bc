#pragma once
// libcurl's process-wide set-up, done once before the first handle of any client (HTTP or FTP). It is
// never undone: handles of other threads may outlive any static destructor.

// Throws AppError when libcurl cannot be initialised.
void CurlGlobalInit();

#include <QString>

// A transfer's failure in the clerk's words: the Korean reason for libcurl's code, with libcurl's own
// detail (an address, a port, the server's words) after it in quotes.
QString CurlFailureText(int code, const char* detail);
