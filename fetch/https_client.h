#pragma once

#include <cstddef>
#include <string>

#include "fetch/proxy_trouble.h"

// Capacity of the shared receive buffer, not counting the terminating zero byte.
inline constexpr std::size_t ResponseCapacity = 0x100000;

// Shared receive buffer: after a successful HttpsGet it holds the body from its first byte,
// followed by a zero byte. Valid until the next call; calls must not overlap.
extern unsigned char ResponseBuffer[ResponseCapacity + 1];

// True when text may go into a request: no space and no control character. HttpsGet refuses
// a host or URL that is not.
bool IsSafeRequestText(const std::u16string& text);

// One HTTP/1.0 GET over TLS. host may carry ":port" (443 without). Returns the number of
// body bytes now at the start of ResponseBuffer, 0 on any failure: among them an answer cut
// short (a connection that ends before the length its header announced or, without one, that
// does not end in order, such as a reset), an answer larger than ResponseCapacity, and a
// server that sends no byte for 30 s (or takes more than 180 s in all).
unsigned HttpsGet(const std::u16string& host, const std::u16string& url);

// Status code of the last answer's status line "HTTP/1.x NNN"; 0 when the last call failed or
// the answer had no status line.
int LastResponseStatus();

// The proxy trouble of the latest HttpsGet: None after one that went straight to the host or
// through the proxy's tunnel to the store's answer. Safe to read from any thread.
ProxyTrouble CurrentProxyTrouble();

// Opens path for writing (fetching nothing when that fails), then stores what HttpsGet
// fetched. A failed fetch, or an answer with a 5xx status, leaves the file empty. Returns the
// answer's status (also of an answer without a body), 0 when no answer came.
int FetchToFile(const std::u16string& path, const std::u16string& host, const std::u16string& url);

// Certificates to trust instead of the system's authorities (PEM file); empty restores
// the system's. Used by the tests and the demo to trust a private authority.
void SetTrustedCertificateFile(const std::string& pemPath);

// For tests: time limits in milliseconds for connecting with the TLS handshake, for a wait
// without a byte, and for the whole call; 0 for any restores its default (15 s, 30 s, 180 s).
void SetHttpsTimeoutsForTesting(int connectMs, int idleMs, int totalMs);
