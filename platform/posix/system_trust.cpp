/*
 * Takes trusted authorities from OpenSSL's default verify paths; the separate chain check answers
 * no.
 */
#include "platform/system_trust.h"

#include <openssl/ssl.h>

bool TrustSystemAuthorities(SSL_CTX* context) {
    return SSL_CTX_set_default_verify_paths(context) == 1;
}

bool SystemTrustsServerChain(stack_st_X509*, const std::string&) { return false; }
