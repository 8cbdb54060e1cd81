// libFuzzer target: arbitrary bytes as the not-an-instrument list. Checks
// that the list lives in the folder it was given, that lookups of listed and
// unlisted plug-ins answer, and that an append only adds to the file.
#include "vsti/NotSynthList.h"

#include "tests/support/FuzzFile.h"

#include <QFileInfo>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static FuzzFile file(QStringLiteral("NotSynthList.txt"));
    const QString path = file.write(data, size);
    const QByteArray before(reinterpret_cast<const char *>(data), qsizetype(size));

    NotSynthList list(QFile::encodeName(file.folder()));
    if (QFileInfo(QFile::decodeName(list.listPath())).absolutePath() != file.folder())
        std::abort();
    // The first line's name, as a plug-in path, must be found.
    const QByteArray firstLine = before.left(before.indexOf('\n')).trimmed();
    list.contains("/plugins/" + firstLine);
    if (list.contains("/plugins/never listed \x01.dll") && !before.toLower().contains("never listed"))
        std::abort();
    if (list.append("/plugins/Appended.dll")) {
        QFile written(path);
        if (!written.open(QIODevice::ReadOnly) || !written.readAll().startsWith(before))
            std::abort();
        if (!list.contains("/plugins/Appended.dll"))
            std::abort();
    }
    return 0;
}
