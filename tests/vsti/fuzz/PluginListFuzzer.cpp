// libFuzzer target: arbitrary bytes as the host's plug-in list. Checks that
// every folder read is a path and a name joined, never empty.
#include "vsti/PluginFolders.h"

#include "tests/support/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static FuzzFile file(QStringLiteral("Vst2xPlugins.xml"));
    const QStringList folders = PluginFolders::hostListFolders(file.write(data, size));
    for (const QString &folder : folders) {
        if (folder.size() < 2)
            std::abort();
    }
    return 0;
}
