#pragma once

// Ends the TCP connection between these two loopback ports from under the
// server library, which offers no way to do either.

// Aborts it with a reset, as a crashing server or a broken network would: the
// peer sees "connection reset", not an orderly end of the stream.
void resetConnection(int localPort, int remotePort);

// Ends the sending side in order (FIN), which is how a body without
// Content-Length ends.
void finishConnection(int localPort, int remotePort);
