#pragma once

struct ssl_ctx_st;

// Makes the TLS context trust the system's root authorities: the system's certificate files
// on Linux, the certificate store's "ROOT" on Windows. False when none could be loaded.
bool TrustSystemAuthorities(ssl_ctx_st* context);
