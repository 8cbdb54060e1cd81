#include "vsti/PluginFolders.h"

#include "platform/AppPathsRegistry.h"
#include "platform/KnownFolders.h"
#include "platform/RegularFile.h"
#include "platform/XmlInputGuard.h"

#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>

namespace {

// The direct children of the parents, in document order, with the given tag
// and attribute values. A missing attribute reads as an empty text.
QList<QDomElement> children(const QList<QDomElement> &parents, const char *tag,
                            std::initializer_list<std::pair<const char *, const char *>> attributes)
{
    const QString tagName = QString::fromLatin1(tag);
    QList<QDomElement> found;
    for (const QDomElement &parent : parents) {
        for (QDomElement child = parent.firstChildElement(tagName); !child.isNull();
             child = child.nextSiblingElement(tagName)) {
            bool matches = true;
            for (const auto &[name, value] : attributes)
                matches = matches && child.attribute(QLatin1String(name)) == QLatin1String(value);
            if (matches)
                found.append(child);
        }
    }
    return found;
}

// The host's list holds an item of a few dozen elements per plug-in: this
// is room for several thousand plug-ins, and a DOM of about 250 MB at most.
constexpr qint64 MaxHostListElements = 100000;

} // namespace

QString PluginFolders::registeredProgramFolder(const platform::AppPathsRegistry &registry,
                                               const QString &settingsName)
{
    const auto path = registry.registeredPath(settingsName);
    if (!path || path->isEmpty())
        return QString();
    return QFileInfo(QFile::decodeName(*path)).absolutePath();
}

QStringList PluginFolders::hostListFolders(const QString &listFile)
{
    QStringList folders;
    QFile file(listFile);
    if (platform::openRegularFile(file) != platform::FileOpen::Opened)
        return folders;
    // The host writes this list; a damaged or crafted one must not take the
    // editor down with it.
    const std::optional<QByteArray> content = XmlInputGuard::readAll(file);
    const std::optional<QString> text =
        content ? XmlInputGuard::checkedText(*content, MaxHostListElements) : std::nullopt;
    QDomDocument document;
    if (!text || !document.setContent(*text, true))
        return folders;
    const QDomElement root = document.documentElement();
    if (root.tagName() != QLatin1String("Vst2xPlugins"))
        return folders;

    const QList<QDomElement> items =
        children(children({root}, "list", {{"name", "Entries"}, {"type", "list"}}), "item", {});
    for (const QDomElement &item : items) {
        // Only the items of the plug-in manager name plug-in folders.
        if (children({item}, "string", {{"name", "Group"}, {"value", "Vst2xPlugManager"}}).isEmpty())
            continue;
        QList<QDomElement> objects = children({item}, "member", {{"name", "Values"}});
        objects = children(objects, "member", {{"name", "PathList"}});
        objects = children(objects, "list", {{"name", "paths"}, {"type", "obj"}});
        objects = children(objects, "obj", {{"class", "FNPath"}});
        for (const QDomElement &object : std::as_const(objects)) {
            QString name;
            QString path;
            for (const QDomElement &text : children({object}, "string", {})) {
                if (text.attribute(QStringLiteral("name")) == QLatin1String("Name"))
                    name = text.attribute(QStringLiteral("value"));
                else if (text.attribute(QStringLiteral("name")) == QLatin1String("Path"))
                    path = text.attribute(QStringLiteral("value"));
            }
            // The host writes the parent path with its trailing separator.
            if (!name.isEmpty() && !path.isEmpty())
                folders.append(path + name);
        }
    }
    return folders;
}

void PluginFolders::appendUnique(QStringList &folders, const QString &folder)
{
    const QDir candidate(folder);
    for (const QString &known : folders) {
        if (QDir(known) == candidate)
            return;
    }
    folders.append(folder);
}

QString PluginFolders::commonVST3Folder()
{
    return QFile::decodeName(platform::KnownFolders::commonProgramFiles()) + QDir::separator()
           + QLatin1String("vst3");
}
