#include "device/api/memAPI.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

// Debug texts never reach the user.
void silentMessageHandler(QtMsgType, const QMessageLogContext &, const QString &)
{
}

} // namespace

// Until the editor's windows exist, the program builds the image of the
// keyboard memory and reports that it started.
int main(int argc, char *argv[])
{
    qInstallMessageHandler(silentMessageHandler);
    QCoreApplication app(argc, argv);
    // The settings store (known MIDI ports and their identities) lives under these names.
    QCoreApplication::setOrganizationName(QStringLiteral("Tolvex"));
    QCoreApplication::setApplicationName(QStringLiteral("QZ Editor"));
    memAPI api;
    QTextStream(stdout) << "QZ Editor: keyboard memory image ready with " << api.bankCount()
                        << " banks; the editor windows are not part of this build yet\n";
    return 0;
}
