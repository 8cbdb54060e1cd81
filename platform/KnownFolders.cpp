/*
 * Asks the toolkit or the environment afresh at each call and keeps no result.
 */
#include "platform/KnownFolders.h"

#include <QStandardPaths>

namespace platform {

QString KnownFolders::applicationData()
{
    // The generic location has no organization or application name appended.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString KnownFolders::documents()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QByteArray KnownFolders::commonProgramFiles()
{
    return qgetenv("COMMONPROGRAMFILES");
}

} // namespace platform
