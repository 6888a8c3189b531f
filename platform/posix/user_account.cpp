/*
 * Gives the user's login name and home folder from the password database and the environment.
 * LoginName asks the database first and falls back to USER, while HomeFolder takes HOME first and
 * falls back to the database. The Kindle folder is built from both.
 */
#include "platform/user_account.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace {

// The password database entry of the effective user, copied out; false when there is none.
bool OwnAccount(std::string& name, std::string& home) {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when it knows no limit; 16384 bytes then serve.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) {
        return false;
    }
    // The entry's strings lie in buffer, so they are copied before it is freed.
    name = found->pw_name ? found->pw_name : "";
    home = found->pw_dir ? found->pw_dir : "";
    return true;
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

std::string LoginName() {
    std::string name, home;
    if (OwnAccount(name, home) && !name.empty()) return name;
    return Environment("USER");
}

std::filesystem::path HomeFolder() {
    std::string home = Environment("HOME");
    if (!home.empty()) return home;
    std::string name;
    OwnAccount(name, home);
    return home;
}

std::filesystem::path DefaultKindleContentFolder() {
    return HomeFolder() / ".wine" / "drive_c" / "users" / LoginName() / "OneDrive" / "Documents" /
           "My Kindle Content";
}
