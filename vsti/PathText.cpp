/*
 * Takes 8-bit absolute paths apart and checks or lower-cases names byte by byte, without asking
 * the file system. splitPath() relies on rootLength() to refuse what has no root and on
 * isSeparator() for the platform's separators. sideFilePath() goes the other way and joins a path
 * from a name it checks first.
 */
#include "vsti/PathText.h"

namespace {

bool isSeparator(char c)
{
#ifdef Q_OS_WIN
    return c == '\\' || c == '/';
#else
    return c == '/';
#endif
}

// Length of the part that roots a path: a drive ("C:") on Windows, the root
// separator elsewhere. 0 for relative and network paths.
int rootLength(const QByteArray &path)
{
#ifdef Q_OS_WIN
    const bool drive = path.size() >= 2 && path.at(1) == ':'
                       && ((path.at(0) >= 'A' && path.at(0) <= 'Z') || (path.at(0) >= 'a' && path.at(0) <= 'z'));
    return drive ? 2 : 0;
#else
    if (path.startsWith("//"))
        return 0; // a network path
    return path.startsWith('/') ? 1 : 0;
#endif
}

} // namespace

bool splitPath(const QByteArray &path, QByteArray *folder, QByteArray *name, QByteArray *extension)
{
    for (QByteArray *out : {folder, name, extension}) {
        if (out)
            out->clear();
    }
    if (path.isEmpty())
        return false;
    const int root = rootLength(path);
    if (root == 0)
        return false;

    qsizetype lastSeparator = -1;
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (isSeparator(path.at(i))) {
            lastSeparator = i;
            break;
        }
    }
    // "/usr/lib/a.b.so" has its last separator at 8, so the component starts at 9 and splits into
    // "a.b" and ".so". A path ending in a separator gives an empty name and still succeeds.
    const qsizetype componentStart = qMax<qsizetype>(root, lastSeparator + 1);
    const QByteArray component = path.mid(componentStart);
    const qsizetype dot = component.lastIndexOf('.');
    const QByteArray baseName = dot < 0 ? component : component.left(dot);
    const QByteArray suffix = dot < 0 ? QByteArray() : component.mid(dot);
    // The folder below the root is measured as a whole, not directory by directory.
    if (componentStart - root > MaxPathPart || baseName.size() > MaxPathPart || suffix.size() > MaxPathPart)
        return false;

    if (folder)
        *folder = path.left(componentStart);
    if (name)
        *name = baseName;
    if (extension)
        *extension = suffix;
    return true;
}

void asciiLower(QByteArray &text)
{
    // All bytes are checked before the first is changed, so a mixed name is left whole.
    for (char c : std::as_const(text)) {
        if (uchar(c) >= 0x80)
            return;
    }
    for (char &c : text) {
        if (c >= 'A' && c <= 'Z')
            c = char(c + ('a' - 'A'));
    }
}

bool hasControlCharacter(const QByteArray &text)
{
    for (char c : text) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and count as
        // control characters.
        if (uchar(c) < 0x20 || uchar(c) == 0x7F)
            return true;
    }
    return false;
}

QString sideFilePath(const QString &folder, const QString &instrumentName, const QString &suffix)
{
    // ".." is refused anywhere in the name, so "a..b" yields an empty text too.
    const bool safe = !instrumentName.isEmpty() && !instrumentName.contains(QLatin1Char('/'))
        && !instrumentName.contains(QLatin1Char('\\')) && !instrumentName.contains(QLatin1String(".."))
        && !instrumentName.contains(QChar(0));
    return safe ? folder + QLatin1Char('/') + instrumentName + suffix : QString();
}
