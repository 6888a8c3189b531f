#pragma once

#include <string>

struct ssl_ctx_st;
struct stack_st_X509;

// Makes the TLS context trust the system's root authorities: the system's certificate files
// on Linux, the certificate store's "ROOT" on Windows. False when none could be loaded.
bool TrustSystemAuthorities(ssl_ctx_st* context);

// The system's own check of the chain a server showed (its certificate first, then those it
// sent along) for host, for when the TLS library's check against the listed roots failed.
// Windows fetches a root it does not hold yet during this check, and refuses one it
// distrusts; the roots listed beforehand show only those already there. Linux has no check
// beyond the certificate files: always false.
bool SystemTrustsServerChain(stack_st_X509* sentChain, const std::string& host);
