#pragma once

#include <string>

// Certificates made at test time with OpenSSL, written as PEM files into a folder:
//   ca.pem                  a private certificate authority
//   localhost.pem/-key.pem  server certificate for DNS:localhost, signed by the authority
//   other-host.pem/-key.pem server certificate for DNS:example.invalid, signed by the authority
//   untrusted.pem/-key.pem  self-signed certificate for DNS:localhost
struct TestCertificateFiles {
    std::string caFile;
    std::string localhostCert, localhostKey;
    std::string otherHostCert, otherHostKey;
    std::string untrustedCert, untrustedKey;
};

// Makes a fresh authority and the three server certificates in folder (which must exist).
// Throws std::runtime_error when OpenSSL or a file write fails.
TestCertificateFiles MakeTestCertificates(const std::string& folder);
