/*
 * Works out where the editor's files lie, without creating or opening any, and shortens text for a
 * widget. The user data folder is put together without checking that it exists, while
 * programFilePath looks at the disk to choose between two places.
 */
#include "editor/files/EditorPaths.h"

#include "controls/TextElision.h"
#include "platform/KnownFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

namespace {

const QString DataSubfolder = QStringLiteral("/Tolvex/QZ Editor 64bit");
const QChar ElideMark(0xFB02);

} // namespace

QString userDataFolderUnder(const QString &applicationData)
{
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

QString programFilePath(const QString &programFolder, const QString &fileName)
{
    const QDir folder(programFolder);
    const QString beside = folder.filePath(fileName);
    if (QFileInfo::exists(beside))
        return beside;
    // cleanPath takes out the ".." as text: from /opt/bin, ../share/qzeditor becomes
    // /opt/share/qzeditor.
    const QString dataFolder = QDir::cleanPath(folder.filePath(QStringLiteral(QZ_INSTALLED_DATA_FOLDER)));
    // The data folder is there in an installed tree only: its files belong
    // in it even when one of them has gone.
    if (QFileInfo(dataFolder).isDir())
        return dataFolder + u'/' + fileName;
    return beside;
}

QString elideText(const QWidget *widget, const QString &text, int maxWidth)
{
    // The widget is read for its font, so it must not be null.
    return rememberedElision(text, widget->font(), maxWidth, QString(ElideMark));
}
