// local_store_server: serves a folder over HTTPS on 127.0.0.1 for trying the program without
// the real store.
//
//   local_store_server [--port N] --root DIR [--ca-out FILE]
//
// DIR/dp/<ID> answers /dp/<ID> as a page, any other file answers its own path. The private
// authority's certificate is copied to FILE so that the program can be told to trust it.
// Prints "localhost:<port>" on its first line, then serves until interrupted.

#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>

#include "tests/support/local_store.h"

namespace {

int Usage() {
    std::cerr << "usage: local_store_server [--port N] --root DIR [--ca-out FILE]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    unsigned long port = 0;
    std::string root, caOut;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (i + 1 >= argc) return Usage();
        std::string value = argv[++i];
        if (arg == "--port") {
            char* end = nullptr;
            port = std::strtoul(value.c_str(), &end, 10);
            if (*end != '\0' || port > 65535) return Usage();
        } else if (arg == "--root") {
            root = value;
        } else if (arg == "--ca-out") {
            caOut = value;
        } else {
            return Usage();
        }
    }
    if (root.empty() || !std::filesystem::is_directory(root)) return Usage();

    // Block the stop signals before the server thread starts, so that only sigwait sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        LocalStore store(LocalStore::Certificate::Valid, static_cast<unsigned short>(port));
        store.ServeFolder(root);
        if (!caOut.empty()) {
            std::filesystem::copy_file(store.CaFile(), caOut,
                                       std::filesystem::copy_options::overwrite_existing);
        }
        std::cout << "localhost:" << store.Port() << std::endl;
        int received = 0;
        sigwait(&stopSignals, &received);
    } catch (const std::exception& e) {
        std::cerr << "local_store_server: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
