#include "vsti/VSTiDatabaseFile.h"

#include "vsti/ParameterGroupXml.h"
#include "vsti/XmlSafeText.h"

#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

const QString DocumentType = QStringLiteral("VSTiDatabase");
const QString ListTag = QStringLiteral("dawlist");
const QString DawTag = QStringLiteral("daw");
const QString VstiTag = QStringLiteral("vsti");

bool isDatabase(const QDomDocument &document)
{
    return document.doctype().name() == DocumentType && document.documentElement().tagName() == ListTag;
}

// The writer nests a few levels beyond the group limit. A file far deeper is
// damaged, and handing it back to the DOM writer would exhaust the stack.
constexpr int MaxDocumentDepth = 4 * ParameterGroupXml::MaxGroupDepth;

bool isShallow(const QByteArray &content)
{
    QXmlStreamReader reader(content);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && ++depth > MaxDocumentDepth)
            return false;
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    return true;
}

// A database document read from the file; false for anything else.
bool readDocument(QFile &file, QDomDocument &document)
{
    const QByteArray content = file.readAll();
    return isShallow(content) && document.setContent(content) && isDatabase(document);
}

QDomElement dawElement(const QDomElement &list, const QString &dawName)
{
    for (QDomElement daw = list.firstChildElement(DawTag); !daw.isNull(); daw = daw.nextSiblingElement(DawTag)) {
        if (daw.attribute(QStringLiteral("name")) == dawName)
            return daw;
    }
    return QDomElement();
}

} // namespace

QString VSTiDatabaseFile::timeText(const QDateTime &time)
{
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

bool VSTiDatabaseFile::write(const QString &file, const QString &dawName, const VSTiTables &tables)
{
    QDomDocument document(DocumentType);
    QDomElement list;
    QDomElement old;
    {
        QFile existing(file);
        QDomDocument parsed;
        if (existing.open(QIODevice::ReadOnly) && readDocument(existing, parsed)) {
            document = parsed;
            list = document.documentElement();
            old = dawElement(list, dawName);
        }
    }
    if (list.isNull()) {
        list = document.createElement(ListTag);
        document.appendChild(list);
    }

    QDomElement daw = document.createElement(DawTag);
    daw.setAttribute(QStringLiteral("name"), xmlSafeText(dawName));

    // Sorted so that a rescan that finds the same plug-ins rewrites the same text.
    QStringList names = tables.files.keys();
    std::sort(names.begin(), names.end());
    for (const QString &name : names) {
        const VSTiFileEntry &entry = tables.files[name];
        if (entry.version == PseudoTrack)
            continue; // the pseudo tracks are added at every start, never stored
        QDomElement vsti = document.createElement(VstiTag);
        vsti.setAttribute(QStringLiteral("name"), xmlSafeText(name));
        vsti.setAttribute(QStringLiteral("path"), xmlSafeText(QDir::toNativeSeparators(entry.file.absoluteFilePath())));
        vsti.setAttribute(QStringLiteral("time"), timeText(entry.file.lastModified()));
        vsti.setAttribute(QStringLiteral("size"), QString::number(entry.file.size()));
        vsti.setAttribute(QStringLiteral("version"), QString::number(entry.version));
        daw.appendChild(vsti);
        ParameterGroupXml::write(document, vsti, tables.parameters.value(name));
    }

    if (!old.isNull())
        list.replaceChild(daw, old);
    else
        list.appendChild(daw);

    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    {
        QTextStream stream(&out);
        document.save(stream, 4);
    }
    return out.commit();
}

void VSTiDatabaseFile::read(const QString &file, const QString &dawName, VSTiTables &tables)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return;
    QDomDocument document;
    if (!readDocument(in, document))
        return;

    const QDomElement daw = dawElement(document.documentElement(), dawName);
    for (QDomElement vsti = daw.firstChildElement(VstiTag); !vsti.isNull();
         vsti = vsti.nextSiblingElement(VstiTag)) {
        const QString name = vsti.attribute(QStringLiteral("name"));
        const QString path = vsti.attribute(QStringLiteral("path"));
        const QString time = vsti.attribute(QStringLiteral("time"));
        const QString size = vsti.attribute(QStringLiteral("size"));
        const int version = vsti.attribute(QStringLiteral("version")).toInt();
        if (name.isEmpty() || path.isEmpty() || time.isEmpty() || size.isEmpty())
            continue;
        // The first element of a name counts.
        if (tables.parameterPaths.contains(name) || tables.files.contains(name))
            continue;
        const QFileInfo plugin(QDir::fromNativeSeparators(path));
        bool sizeOk = false;
        const qint64 expectedSize = size.toLongLong(&sizeOk);
        if (!plugin.exists() || timeText(plugin.lastModified()) != time || !sizeOk || plugin.size() != expectedSize)
            continue;
        if (version != VST2 && version != VST3)
            continue;

        ParameterGroupXml::readInstrument(tables, name, vsti);
        tables.files.insert(name, {plugin, version});
    }
}
