// libFuzzer target: arbitrary bytes as the scanner's text output. Checks that
// the reader's records are well formed and that no instrument name it yields
// makes a side-file path outside the plug-in's folder.
#include "vsti/PathText.h"
#include "vsti/ScannerTextOutput.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer device(&text);
    device.open(QIODevice::ReadOnly);
    const QByteArray plugin = "/plugins/folder/Synth.dll";
    const ScannerTextOutput::Result result = ScannerTextOutput::read(device, plugin, true);
    if (result.status != ScannerTextOutput::Status::Complete && result.status != ScannerTextOutput::Status::Malformed
        && !result.records.isEmpty())
        std::abort();

    const QString folder = QStringLiteral("/plugins/folder");
    for (const VSTiScanRecord &record : result.records) {
        if (record.pluginPath != plugin || !record.vst2)
            std::abort();
        const QString side = sideFilePath(folder, QString::fromLocal8Bit(record.name), QStringLiteral(".vstxml"));
        if (!side.isEmpty() && QFileInfo(QDir::cleanPath(side)).absolutePath() != folder)
            std::abort();
    }
    return 0;
}
