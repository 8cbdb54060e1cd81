/*
 * Works out the folder for the user's data, the program's own folder, and text shortened to fit a
 * widget's font; no folder is created here.
 */
#include "editor/EditorPaths.h"

#include "controls/TextElision.h"
#include "platform/KnownFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>
#include <QWidget>

namespace {

const QString DataSubfolder = QStringLiteral("/Tolvex/QZ Editor 64bit");
const QChar ElideMark(0xFB02);

} // namespace

QString userDataFolderUnder(const QString &applicationData)
{
    // An empty argument falls back to "Application Data" in the home folder, so the subfolder
    // never ends up at the file system's root.
    if (!applicationData.isEmpty())
        return applicationData + DataSubfolder;
    return QDir::homePath() + QStringLiteral("/Application Data") + DataSubfolder;
}

QString userDataFolder()
{
    return userDataFolderUnder(platform::KnownFolders::applicationData());
}

QString programFolder()
{
    return QCoreApplication::applicationDirPath();
}

QString elideText(const QWidget *widget, const QString &text, int maxWidth)
{
    return elidedToWidth(text, QFontMetrics(widget->font()), maxWidth, QString(ElideMark));
}
