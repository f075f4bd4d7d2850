/*
 * Keeps a private key and its self-signed certificate as two PEM files in one folder. Ensure first
 * tries the pair on disk; when Usable turns it down, a new P-256 key is made, MakeCertificate
 * signs a certificate with it, and WritePem puts first the key and then the certificate in place.
 * A failure comes back as nullopt with its text in `error`.
 */
#include "app/serve/ServeCertificate.h"

#include <fcntl.h>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <system_error>

namespace app {

namespace fs = std::filesystem;

namespace {

// One deleter with an overload for each OpenSSL type, so an early return frees whatever was made
// up to that point.
struct Freer {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
    void operator()(X509* p) const { X509_free(p); }
    void operator()(BIO* p) const { BIO_free(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Freer>;
using CertPtr = std::unique_ptr<X509, Freer>;
using BioPtr = std::unique_ptr<BIO, Freer>;

// A kept pair that still does: both parse, they match, and a day of validity is left.
bool Usable(const fs::path& certPath, const fs::path& keyPath) {
    BioPtr certIn(BIO_new_file(certPath.c_str(), "r"));
    BioPtr keyIn(BIO_new_file(keyPath.c_str(), "r"));
    if (!certIn || !keyIn) return false;
    CertPtr cert(PEM_read_bio_X509(certIn.get(), nullptr, nullptr, nullptr));
    KeyPtr key(PEM_read_bio_PrivateKey(keyIn.get(), nullptr, nullptr, nullptr));
    if (!cert || !key || X509_check_private_key(cert.get(), key.get()) != 1) return false;
    time_t tomorrow = std::time(nullptr) + 24 * 3600;
    // X509_cmp_time is positive when the certificate's time is the later one, negative when it is
    // not, and 0 on a time it cannot read, so an unreadable date fails either test. A certificate
    // with 30 hours left is kept, one with 20 hours left is replaced.
    return X509_cmp_time(X509_get0_notAfter(cert.get()), &tomorrow) > 0 &&
           X509_cmp_current_time(X509_get0_notBefore(cert.get())) < 0;
}

CertPtr MakeCertificate(EVP_PKEY* key) {
    CertPtr cert(X509_new());
    if (!cert) return nullptr;
    // X.509 counts versions from zero: 2 means v3, the version that may carry extensions.
    X509_set_version(cert.get(), 2);
    // A random serial: a client that saw an earlier certificate must not mistake this one.
    unsigned char serial[16];
    std::FILE* random = std::fopen("/dev/urandom", "rb");
    if (!random || std::fread(serial, 1, sizeof serial, random) != sizeof serial) {
        if (random) std::fclose(random);
        return nullptr;
    }
    std::fclose(random);
    // With the top bit clear, the serial fits its 16 bytes as a positive DER integer; a first byte
    // of 0x80 or more would need a zero byte put in front.
    serial[0] &= 0x7f;
    BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(number, X509_get_serialNumber(cert.get()));
    BN_free(number);
    // Starting an hour back keeps the certificate valid for a client whose clock runs a little
    // behind.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), ServeCertificate::kValidDays * 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("novel serve (loopback)"), -1,
                               -1, 0);
    X509_set_issuer_name(cert.get(), name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The certificate is its own issuer, so it is passed in both places. The "hash" key identifier
    // is computed from the public key of this subject, so the key has to be set before the
    // extensions are made.
    X509V3_set_ctx(&ctx, cert.get(), cert.get(), nullptr, nullptr, 0);
    const std::pair<int, const char*> extensions[] = {
        {NID_basic_constraints, "critical,CA:TRUE"},
        {NID_key_usage, "critical,digitalSignature,keyCertSign"},
        {NID_ext_key_usage, "serverAuth"},
        {NID_subject_key_identifier, "hash"},
        {NID_subject_alt_name, "IP:127.0.0.1,IP:::1,DNS:localhost"},
    };
    for (auto [nid, value] : extensions) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        if (!ext) return nullptr;
        // X509_add_ext stores a copy, so `ext` is still ours to free.
        X509_add_ext(cert.get(), ext, -1);
        X509_EXTENSION_free(ext);
    }
    // The signature covers the fields and extensions set above, so signing comes last; a later
    // change would make it invalid.
    if (X509_sign(cert.get(), key, EVP_sha256()) == 0) return nullptr;
    return cert;
}

// Written beside the target and renamed over it, so a crash leaves the old file or the new
// one, never half of either.
bool WritePem(const fs::path& path, mode_t mode, const std::function<int(BIO*)>& write,
              std::string* error) {
    const fs::path temp = path.string() + ".tmp";
    ::unlink(temp.c_str());
    // O_EXCL fails if the name is there again after the unlink, so the content goes into a file
    // created by this call. fchmod then sets the exact mode, because open lets the umask take bits
    // away: 0644 under a umask of 077 would end as 0600.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0 || ::fchmod(fd, mode) != 0) {
        *error = temp.string() + ": " + std::strerror(errno);
        if (fd >= 0) ::close(fd);
        return false;
    }
    // From here the BIO owns the descriptor and closes it; it is closed by hand only when no BIO
    // could be made.
    BioPtr out(BIO_new_fd(fd, BIO_CLOSE));
    // Flushed and synced before the rename, so the final name does not come to stand for content
    // that has not reached the disk.
    const bool written =
        out && write(out.get()) == 1 && BIO_flush(out.get()) == 1 && ::fsync(fd) == 0;
    if (!out) ::close(fd);
    out.reset();
    if (!written || ::rename(temp.c_str(), path.c_str()) != 0) {
        *error = path.string() + ": cannot be written";
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace

std::optional<ServeCertificate::Files> ServeCertificate::Ensure(const fs::path& folder,
                                                                std::string* error) {
    std::string ignored;
    if (!error) error = &ignored;
    Files files{folder / kCertName, folder / kKeyName};
    // The error code is not looked at: a folder that cannot be made leaves no usable pair, and
    // WritePem then reports the file it could not create.
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (Usable(files.cert, files.key)) {
        // A kept key with any group or other bit set, such as mode 0644, is narrowed to 0600; when
        // that fails, the pair is not handed out.
        struct stat st {};
        if (::stat(files.key.c_str(), &st) == 0 && (st.st_mode & 077) != 0 &&
            ::chmod(files.key.c_str(), 0600) != 0) {
            *error = files.key.string() + ": cannot be made private: " + std::strerror(errno);
            return std::nullopt;
        }
        return files;
    }
    KeyPtr key(EVP_EC_gen("P-256"));
    CertPtr cert = key ? MakeCertificate(key.get()) : nullptr;
    if (!cert) {
        *error = files.cert.string() + ": OpenSSL could not make a certificate";
        return std::nullopt;
    }
    // The key first: a certificate without its key would be kept by nobody.
    if (!WritePem(
            files.key, 0600,
            [&](BIO* out) {
                // Without a cipher the key is written with no passphrase, so Usable can load it
                // again unattended.
                return PEM_write_bio_PrivateKey(out, key.get(), nullptr, nullptr, 0, nullptr,
                                                nullptr);
            },
            error) ||
        !WritePem(
            files.cert, 0644, [&](BIO* out) { return PEM_write_bio_X509(out, cert.get()); }, error))
        return std::nullopt;
    return files;
}

}  // namespace app
