#pragma once
// The self-signed certificate `novel serve` speaks TLS with, made on first use and kept in
// the save folder, so that a client told to trust that one file (and nothing else) reaches
// the local asset host with verification on.
//
//   std::string error;
//   auto files = app::ServeCertificate::Ensure(saveFolder, &error);
//   if (!files) ... error names the file and the fault
//   settings.transfer.caBundle = files->cert;
//
// The pair is kept while it loads, the key matches the certificate and the certificate is
// valid for another day; otherwise a new pair replaces it. The key file is mode 0600 (an
// existing one with wider rights is narrowed). The certificate names 127.0.0.1, ::1 and
// localhost. Not supported: other host names, a passphrase on the key.
#include <filesystem>
#include <optional>
#include <string>

namespace app {

class ServeCertificate {
public:
    struct Files {
        std::filesystem::path cert;
        std::filesystem::path key;
    };
    static constexpr const char* kCertName = "serve-cert.pem";
    static constexpr const char* kKeyName = "serve-key.pem";
    static constexpr long kValidDays = 397;

    static std::optional<Files> Ensure(const std::filesystem::path& folder, std::string* error);
};

}  // namespace app
