#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// A folder of one save's own, for what the save makes on the way to the new
// file, beside the file it saves: the save then needs no folder but the
// one it writes anyway (no temporary folder of the system). It is named as
// FileReplacement names its new file, <file name>.XXXXXX.tmp, so that
// FileReplacement::isTemporaryName tells what a save cut short left; made
// exclusively, for the user alone (0700), and removed whole when this
// object goes, whether the save succeeded or not.
class ScratchFolder
{
public:
    // Made in folder, named for fileName (without folder).
    ScratchFolder(const QString &folder, const QString &fileName);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    // False when it could not be made.
    bool isValid() const { return m_folder >= 0; }
    QString filePath(const QString &name) const { return m_path + u'/' + name; }

    // Removes the folder at path with everything in it. It follows no link:
    // a path that is a link is left alone, and a link inside goes as a link.
    // False when anything stays.
    static bool removeWhole(const QString &path);

private:
    int m_parent = -1; // the folder it was made in, held open
    int m_folder = -1;
    QByteArray m_name; // its name there
    QString m_path;
};

} // namespace platform
