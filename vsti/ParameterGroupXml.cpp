#include "vsti/ParameterGroupXml.h"

#include "vsti/XmlSafeText.h"

#include <QDomDocument>

void ParameterGroupXml::read(ParameterList &list, QHash<qint32, ParameterPath> &paths, const QDomElement &element,
                             const ParameterPath &prefix)
{
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.tagName() == QLatin1String("parameter")) {
            const QString idText = child.attribute(QStringLiteral("id"));
            if (idText.isEmpty() || !child.hasAttribute(QStringLiteral("name")))
                continue;
            const qint32 id = parseId(idText);
            if (paths.contains(id))
                continue;
            const ParameterPath path = prefix + QStringList{child.attribute(QStringLiteral("name"))};
            list.append({id, path});
            paths.insert(id, path);
        } else if (child.tagName() == QLatin1String("group")) {
            if (!child.hasAttribute(QStringLiteral("name")) || prefix.size() >= MaxGroupDepth)
                continue;
            read(list, paths, child, prefix + QStringList{child.attribute(QStringLiteral("name"))});
        }
    }
}

void ParameterGroupXml::readInstrument(VSTiTables &tables, const QString &name, const QDomElement &element)
{
    ParameterList parameters;
    QHash<qint32, ParameterPath> paths;
    read(parameters, paths, element, ParameterPath());
    tables.parameters.insert(name, parameters);
    if (!paths.isEmpty())
        tables.parameterPaths.insert(name, paths);
}

void ParameterGroupXml::write(QDomDocument &document, QDomElement &element, const ParameterList &parameters)
{
    // Group elements already made below this element, by their path.
    QHash<QStringList, QDomElement> groups;
    for (const VSTiParameter &parameter : parameters) {
        if (parameter.path.isEmpty())
            continue;
        QDomElement parent = element;
        QStringList groupPath;
        for (qsizetype i = 0; i + 1 < parameter.path.size(); ++i) {
            const QString name = xmlSafeText(parameter.path.at(i));
            groupPath.append(name);
            auto found = groups.find(groupPath);
            if (found == groups.end()) {
                QDomElement group = document.createElement(QStringLiteral("group"));
                group.setAttribute(QStringLiteral("name"), name);
                parent.appendChild(group);
                found = groups.insert(groupPath, group);
            }
            parent = found.value();
        }
        QDomElement item = document.createElement(QStringLiteral("parameter"));
        item.setAttribute(QStringLiteral("id"), QString::number(parameter.id));
        item.setAttribute(QStringLiteral("name"), xmlSafeText(parameter.path.last()));
        parent.appendChild(item);
    }
}

qint32 ParameterGroupXml::parseId(const QString &text)
{
    bool ok = false;
    const qint32 id = text.toInt(&ok);
    if (ok)
        return id;
    const quint32 pattern = text.toUInt(&ok);
    return ok ? qint32(pattern) : 0;
}
