// The tc_keyring module: the desktop keyring through libsecret (the Secret Service on the
// session bus). The client loads it the first time it reads or writes a session while a
// session bus is there (see game/session/store.cpp).
#include <libsecret/secret.h>

#include "platform/modules.h"

namespace plat {
namespace {

const SecretSchema* schema() {
    static const SecretSchema s = {
        "city.tamber.Session", SECRET_SCHEMA_NONE,
        {{"file", SECRET_SCHEMA_ATTRIBUTE_STRING}, {"server", SECRET_SCHEMA_ATTRIBUTE_STRING},
         {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &s;
}

class SecretKeyring final : public Keyring {
public:
    bool store(const std::string& file, const std::string& server,
               const std::string& secret) override {
        GError* error = nullptr;
        const gboolean ok = secret_password_store_sync(
            schema(), SECRET_COLLECTION_DEFAULT, "TamberCity session", secret.c_str(), nullptr,
            &error, "file", file.c_str(), "server", server.c_str(), nullptr);
        if (error) g_error_free(error);
        return ok;
    }

    std::string lookup(const std::string& file, const std::string& server) override {
        GError* error = nullptr;
        gchar* secret = secret_password_lookup_sync(schema(), nullptr, &error, "file",
                                                    file.c_str(), "server", server.c_str(),
                                                    nullptr);
        if (error) g_error_free(error);
        std::string out = secret ? secret : "";
        if (secret) secret_password_free(secret);
        return out;
    }

    void clear(const std::string& file) override {
        GError* error = nullptr;
        secret_password_clear_sync(schema(), nullptr, &error, "file", file.c_str(), nullptr);
        if (error) g_error_free(error);
    }
};

}  // namespace
}  // namespace plat

extern "C" plat::Keyring* tcMakeKeyring(int version) {
    return version == plat::kModuleVersion ? new plat::SecretKeyring() : nullptr;
}
