// tomeshel-demo: the program pointed at a local stand-in for the store. It reads the store's
// address and the authority to trust from demo-store.txt beside the executable (written by
// scripts/demo.sh), then runs as the real program does.
//
// demo-store.txt, UTF-8, one "key = value" a line:
//   store-host = localhost:<port>
//   image-host = localhost:<port>
//   ca-file = <PEM file of the local store's authority>   (optional: without it the
//             system's authorities are trusted, as by the real program)

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "fetch/https_client.h"
#include "fetch/store_hosts.h"
#include "library/paths.h"
#include "library/text.h"
#include "ui/tomeshel_app.h"

namespace {

std::map<std::u16string, std::u16string> ReadDemoSettings(const std::u16string& path) {
    std::map<std::u16string, std::u16string> values;
    std::u16string text;
    if (!ReadFileUtf8(PathFromText(path), text)) return values;
    std::vector<std::u16string> lines;
    SplitString(text, u"\n", lines);
    for (std::u16string& line : lines) {
        const std::size_t equals = line.find(u'=');
        if (equals == std::u16string::npos) continue;
        std::u16string key = line.substr(0, equals);
        std::u16string value = line.substr(equals + 1);
        ReplaceAll(value, u"\r", u"");
        TrimBlanks(key);
        TrimBlanks(value);
        values[key] = value;
    }
    return values;
}

}  // namespace

int main(int argc, char** argv) {
    const std::u16string settingsPath = ProgramFolder() + u"demo-store.txt";
    auto values = ReadDemoSettings(settingsPath);
    if (values[u"store-host"].empty() || values[u"image-host"].empty()) {
        std::fprintf(stderr,
                     "tomeshel-demo: %s is missing or incomplete; start the demo with "
                     "`bash scripts/demo.sh`.\n",
                     WideToAnsi(settingsPath).c_str());
        return 1;
    }
    StoreHost = values[u"store-host"];
    ImageHost = values[u"image-host"];
    if (!values[u"ca-file"].empty()) SetTrustedCertificateFile(WideToAnsi(values[u"ca-file"]));
    return RunTomeshel(argc, argv);
}
