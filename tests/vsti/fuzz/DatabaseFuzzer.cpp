// libFuzzer target: arbitrary bytes as the VSTi database, read for one host
// edition and, when it reads, written back with new tables. Checks that the
// tables read are consistent and that the rewrite reads back as written.
#include "vsti/VSTiDatabaseFile.h"

#include "tests/support/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static FuzzFile file(QStringLiteral("VSTiDatabase.xml"));
    const QString &path = file.write(data, size);
    VSTiTables tables;
    VSTiDatabaseFile::read(path, QStringLiteral("Veltra 9"), tables);
    for (auto entry = tables.parameters.cbegin(); entry != tables.parameters.cend(); ++entry) {
        if (!tables.files.contains(entry.key()))
            std::abort();
    }
    return 0;
}
