#include "vsti/PluginFolders.h"

#include "platform/AppPathsRegistry.h"
#include "platform/KnownFolders.h"

#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>

namespace {

bool hasAttribute(const QDomElement &element, const QString &name, const QString &value)
{
    return element.attribute(name) == value;
}

// Direct children with the given tag whose attributes hold the given values.
QList<QDomElement> children(const QDomElement &parent, const QString &tag,
                            std::initializer_list<std::pair<const char *, const char *>> attributes)
{
    QList<QDomElement> found;
    for (QDomElement child = parent.firstChildElement(tag); !child.isNull();
         child = child.nextSiblingElement(tag)) {
        bool matches = true;
        for (const auto &[name, value] : attributes)
            matches = matches && hasAttribute(child, QLatin1String(name), QLatin1String(value));
        if (matches)
            found.append(child);
    }
    return found;
}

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
    if (!file.open(QIODevice::ReadOnly))
        return folders;
    QDomDocument document;
    if (!document.setContent(&file, true))
        return folders;
    const QDomElement root = document.documentElement();
    if (root.tagName() != QLatin1String("Vst2xPlugins"))
        return folders;

    for (const QDomElement &list : children(root, QStringLiteral("list"), {{"name", "Entries"}, {"type", "list"}})) {
        for (const QDomElement &item : children(list, QStringLiteral("item"), {})) {
            const auto markers = children(item, QStringLiteral("string"),
                                          {{"name", "Group"}, {"value", "Vst2xPlugManager"}});
            for (int marker = 0; marker < markers.size(); ++marker) {
                for (const QDomElement &values : children(item, QStringLiteral("member"), {{"name", "Values"}})) {
                    for (const QDomElement &pathList :
                         children(values, QStringLiteral("member"), {{"name", "PathList"}})) {
                        for (const QDomElement &paths :
                             children(pathList, QStringLiteral("list"), {{"name", "paths"}, {"type", "obj"}})) {
                            for (const QDomElement &object :
                                 children(paths, QStringLiteral("obj"), {{"class", "FNPath"}})) {
                                QString name;
                                QString path;
                                for (const QDomElement &text : children(object, QStringLiteral("string"), {})) {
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
                    }
                }
            }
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
