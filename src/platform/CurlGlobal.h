#pragma once
// libcurl's process-wide set-up, done once before the first handle of any client (HTTP or FTP). It is
// never undone: handles of other threads may outlive any static destructor.

// Throws AppError when libcurl cannot be initialised.
void CurlGlobalInit();
