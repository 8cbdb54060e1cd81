#include "vsti/VSTiPresetFile.h"

#include "vsti/ParameterGroupXml.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFile>

void VSTiPresetFile::read(const QString &file, VSTiTables &tables)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return;
    QDomDocument document;
    if (!document.setContent(&in))
        return;
    if (document.doctype().name() != QLatin1String("VSTiPreset")
        || document.documentElement().tagName() != QLatin1String("vstilist"))
        return;

    const QString tag = QStringLiteral("vsti");
    for (QDomElement vsti = document.documentElement().firstChildElement(tag); !vsti.isNull();
         vsti = vsti.nextSiblingElement(tag)) {
        const QString name = vsti.attribute(QStringLiteral("name"));
        if (name.isEmpty() || tables.parameterPaths.contains(name))
            continue;
        ParameterGroupXml::readInstrument(tables, name, vsti);
    }
}
